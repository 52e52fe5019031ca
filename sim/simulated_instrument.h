#pragma once
// A light meter that lives in memory and plugs in at the HID seam, so the real LinkerUSB,
// SpectralDevice, read worker and pages run against it.
//
//   auto meter = vx::sim::family4_with_records(20);
//   meter->set_report_delay(std::chrono::microseconds{0});   // fast tests
//   vx::comm::LinkerUSB link(meter->backend());
//
// The meter takes output reports (report id 63, length byte, payload), joins their payloads,
// finds frames by their lead byte 0xAB and answers those whose CRC is right: the four fixed
// queries and memory reads of the mode word, the data area and the name area. Unknown requests
// and garbage get no reply, as on the real meter. Each reply is cut into 64-byte input reports;
// the k-th report becomes readable k report delays after the request (1 ms by default, a
// full-speed interrupt endpoint), later if earlier reports are still queued.
//
// Memory beyond the stored records reads as 0xFF, like erased flash, in both areas. Memory below
// the data area reads as zero except the mode word, which sits at 0x38 and at 0x40 (the two
// addresses the families use) and answers either memory-read function.
//
// Every member is thread safe and may be called while the meter is in use. The backend and
// the handles it opens keep the meter alive.
#include "comm/hid_backend.h"
#include "protocol/bytes.h"
#include "protocol/queries.h"
#include "sim/fault.h"
#include "sim/sim_record.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx::sim {

// One received frame as the meter saw it.
struct FrameLogEntry {
    protocol::Bytes frame;
    RequestKind kind = RequestKind::Other;
    // Reports of earlier replies still waiting unread when this frame arrived. Nonzero means the
    // host sent a request before it had taken the previous reply (or before a drain took a late
    // one): two exchanges overlapped on the wire. A reply delayed past its reader's time-out by
    // Fault::late_reply(late_by > 0) may still be on its way then and counts here too.
    std::size_t unread_reports = 0;
};

class SimulatedInstrument : public std::enable_shared_from_this<SimulatedInstrument> {
public:
    // A present meter with one interface, zero identity, 60 zero unit numbers, mode 0, no records.
    static std::shared_ptr<SimulatedInstrument> create();
    ~SimulatedInstrument();
    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;

    // --- configuration -------------------------------------------------------------------
    void set_identity(const protocol::Identity& identity); // absent codes are sent as 0
    protocol::Identity identity() const;
    void set_unit_numbers(const protocol::UnitNumbers& units); // exactly 60, else std::invalid_argument
    void set_mode(std::uint16_t mode);
    void set_records(std::vector<SimRecord> records);
    void add_record(SimRecord record);
    std::vector<SimRecord> records() const;
    // Make the count query report `count` instead of the number of stored records. Nothing is
    // allocated from it; reads past the stored records return 0xFF.
    void set_record_count_override(std::optional<std::uint32_t> count);
    void set_report_delay(std::chrono::microseconds delay);
    // Unplugging kills every open handle (reads and writes return -1, also after a replug),
    // drops queued input and makes enumeration empty and open fail.
    void set_present(bool present);
    bool present() const;
    // Interfaces enumerated for the meter; only the last one speaks the protocol, the others
    // accept writes and never answer.
    void set_interface_count(int count); // at least 1, else std::invalid_argument

    // --- faults ---------------------------------------------------------------------------
    void inject(const Fault& fault);
    void clear_faults();

    // --- observation ----------------------------------------------------------------------
    std::vector<protocol::Bytes> received_frames() const; // every accepted frame, in order
    std::vector<FrameLogEntry> frame_log() const;
    int requests() const;                                  // number of accepted frames
    // True when every frame arrived with no earlier reply left unread (see FrameLogEntry).
    bool exchanges_never_overlapped() const;
    std::vector<protocol::Bytes> written_reports() const;  // every report handed to write, failed ones too
    std::vector<std::string> opened_paths() const;         // every successful open, in order
    std::vector<std::string> interface_paths() const;
    int open_handles() const;                              // handles opened and not yet closed
    std::size_t queued_reports() const;                    // input reports not yet read
    void clear_log();                                      // forgets frames, reports and opens

    // What LinkerUSB is given. Every call returns a backend onto this same meter.
    std::shared_ptr<comm::HidBackend> backend();

    struct Impl;

private:
    struct Key {};

public:
    explicit SimulatedInstrument(Key);

private:
    std::unique_ptr<Impl> _impl;
};

// --- meters of each family, ready to use ----------------------------------------------------
//
// The identity carries software category 3 and function code ui_index - 1, so the program
// identifies the family from the meter's own codes; the meter number is SIM_METER_NUMBER_BASE +
// ui_index, kept out of the shipped model table on purpose. Firmware is SIM_FIRMWARE (1.50),
// the serial number SIM_SERIAL_BASE + ui_index. Records are sample_record(ui_index, mode, k) for
// k = 0 .. n-1, named "Test 1", "Test 2", ... for families 4 and 6. The report delay is the
// realistic default of 1 ms.

inline constexpr std::uint32_t SIM_METER_NUMBER_BASE = 90000;
inline constexpr std::uint32_t SIM_SERIAL_BASE = 23050000;
inline constexpr std::uint16_t SIM_FIRMWARE = 150;

std::shared_ptr<SimulatedInstrument> family_with_records(int ui_index, int n, int mode = 0);
std::shared_ptr<SimulatedInstrument> family1_with_records(int n, int mode = 0);
std::shared_ptr<SimulatedInstrument> family2_with_records(int n);
std::shared_ptr<SimulatedInstrument> family3_with_records(int n);
std::shared_ptr<SimulatedInstrument> family4_with_records(int n, int mode = 0);
std::shared_ptr<SimulatedInstrument> family5_with_records(int n);
std::shared_ptr<SimulatedInstrument> family6_with_records(int n);

protocol::Identity family_identity(int ui_index);
// Unit numbers a meter of the family reports, chosen from the shipped unit catalogue: lx,
// K, Hz, %, degrees C, %RH, mW/m2/nm for the spectrum, umol/m2/s for PPFD; cd/m2 for the luminance of
// family 3; mW/cm2, %, mJ/cm2 and s for the power, uniformity, energy and time of family 6.
protocol::UnitNumbers sample_unit_numbers(int ui_index = 1);
// A plausible record k of the family and mode: varying readings, a smooth spectrum, the
// no-flicker sentinel in the flicker slots of every third record, and for family 6 the probe
// SAMPLE_PROBE_KEYS[k % 3] in slot 0 (probes of the shipped probe table).
SimRecord sample_record(int ui_index, int mode, int k);
inline constexpr std::uint32_t SAMPLE_PROBE_KEYS[3] = {0x0000A010, 0x0001C365, 0x0002D010};

} // namespace vx::sim
