#pragma once
// Inside the simulated meter: its stored state, its input queue and the operations that the HID
// seam calls. One mutex guards everything; readers wait on a condition variable.
#include "sim/fault_table.h"
#include "sim/simulated_instrument.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>

namespace vx::sim {

using Clock = std::chrono::steady_clock;

// What a handle knows about itself. Changed only under the meter's mutex.
struct HandleState {
    std::string path;
    std::uint64_t generation = 0; // the plug-in it was opened in
    bool answering = false;       // the interface that speaks the protocol
    bool closed = false;
    std::string last_error;
};

struct SimulatedInstrument::Impl {
    mutable std::mutex mutex;
    std::condition_variable input_changed;

    // Stored state.
    protocol::Identity identity{};
    protocol::UnitNumbers units = protocol::UnitNumbers(protocol::UNIT_COUNT, 0);
    std::uint16_t mode = 0;
    std::vector<SimRecord> records;
    std::optional<std::uint32_t> count_override;
    std::chrono::microseconds report_delay{1000};
    bool present = true;
    int interface_count = 1;
    FaultTable faults;

    // Link state.
    std::uint64_t generation = 0; // bumped by every unplug, which kills older handles
    protocol::Bytes received;     // joined payloads not yet formed into frames
    struct QueuedReport {
        protocol::Bytes bytes;
        Clock::time_point ready_at;
    };
    std::deque<QueuedReport> input;
    std::vector<protocol::Bytes> held;   // a late reply waiting for the next non-waiting read
    Clock::time_point last_ready{};
    bool read_failure_armed = false;
    int handles_open = 0;

    // Logs.
    std::vector<FrameLogEntry> frames;
    std::vector<protocol::Bytes> written;
    std::vector<std::string> opened;

    // HID seam; each takes the lock.
    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid);
    HandleState open(const std::string& path);
    void set_nonblocking(HandleState& handle);
    int read(HandleState& handle, std::span<std::uint8_t> buffer, int timeout_ms);
    int write(HandleState& handle, std::span<const std::uint8_t> report);
    void close(HandleState& handle);
    std::string last_error(const HandleState& handle) const;

    // Under the lock.
    std::vector<std::string> paths() const;
    bool alive(const HandleState& handle) const;
    void receive(const protocol::Bytes& frame);
    void queue_reports(const std::vector<protocol::Bytes>& reports, Clock::time_point start);
    void release_held();
    void unplug();
    void reset_link();
};

} // namespace vx::sim
