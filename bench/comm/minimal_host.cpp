// The download's peers: a minimal host that sends the read's requests to the simulated meter
// (units, mode, count, then the data and name areas in blocks of 256 bytes) straight through the
// HID seam and does nothing else: no transport, no checks, no decoding, no threads. It prints
// its time and the meter's wire floor: the input reports it had to wait for, times the meter's
// delay per report, and the memory blocks it read.
//
// Usage: bench_minimal_host <family> <records> <report-delay-us>
#include "protocol/memory_command.h"
#include "protocol/queries.h"
#include "records/family_profiles.h"
#include "sim/simulated_instrument.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using namespace vx;

constexpr std::size_t REPORT_SIZE = 64;
constexpr std::uint8_t REPORT_ID = 63;

struct Host {
    std::unique_ptr<comm::HidDevice> device;
    long long reports = 0;
    long long blocks = 0;

    // One request in one report, then reports until `reply_size` payload bytes have come.
    void exchange(const protocol::Bytes& request, std::size_t reply_size)
    {
        std::array<std::uint8_t, REPORT_SIZE> report{};
        report[0] = REPORT_ID;
        report[1] = static_cast<std::uint8_t>(request.size());
        std::copy(request.begin(), request.end(), report.begin() + 2);
        if (device->write(report) <= 0)
            throw std::runtime_error("write failed");
        for (std::size_t received = 0; received < reply_size;) {
            const int n = device->read(report, 50);
            if (n < 0)
                throw std::runtime_error("read failed");
            if (n >= 2) {
                received += report[1];
                ++reports;
            }
        }
    }

    void read_area(std::uint64_t address, std::uint64_t bytes, std::uint8_t function)
    {
        for (std::uint64_t offset = 0; offset < bytes; offset += protocol::BLOCK_SIZE) {
            const auto size = static_cast<std::uint16_t>(std::min<std::uint64_t>(protocol::BLOCK_SIZE, bytes - offset));
            exchange(protocol::memory_command(address + offset, size, function), std::size_t{size} + 10);
            ++blocks;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <family> <records> <report-delay-us>\n", argv[0]);
        return 2;
    }
    const int family = std::stoi(argv[1]);
    const auto count = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const std::chrono::microseconds delay{std::stol(argv[3])};
    try {
        const records::FamilyProfile* profile = records::find_family(family);
        if (!profile)
            throw std::invalid_argument("no family " + std::to_string(family));
        auto meter = sim::family_with_records(family, static_cast<int>(count));
        meter->set_report_delay(delay);
        auto backend = meter->backend();
        Host host{backend->open(backend->enumerate(0x2047, 0x0301).back())};
        host.device->set_nonblocking(true);

        const auto start = std::chrono::steady_clock::now();
        host.exchange(protocol::unit_command(), protocol::UNITS_REPLY_SIZE);
        if (profile->mode_cell)
            host.exchange(protocol::mode_command(*profile->mode_cell), protocol::MODE_REPLY_SIZE);
        host.exchange(protocol::count_command(), protocol::COUNT_REPLY_SIZE);
        host.read_area(protocol::DATA_AREA, std::uint64_t{count} * protocol::RECORD_SIZE,
                       profile->memory.data_function);
        if (profile->memory.named)
            host.read_area(protocol::NAME_AREA, std::uint64_t{count} * protocol::NAME_SLOT_SIZE,
                           protocol::NAME_FUNCTION);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("seconds=%.6f reports=%lld floor_seconds=%.6f blocks=%lld\n", seconds, host.reports,
                    static_cast<double>(host.reports) * static_cast<double>(delay.count()) / 1e6, host.blocks);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_minimal_host: %s\n", e.what());
        return 1;
    }
    return 0;
}
