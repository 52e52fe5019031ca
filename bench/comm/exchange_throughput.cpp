// Exchange throughput of the HID transport against the simulated meter: query exchanges per
// second and records downloaded per second, at the realistic 1 ms per report and with no delay
// (the transport's own overhead). Prints figures only.
//
// Usage: bench_comm_exchange                       (a readable table)
//        bench_comm_exchange blocks <records>      (one line for scripts/bench.sh: the download of
//            that many family-4 records with names at no delay, and the CRC of one 256-byte block)
#include "records/family_profiles.h"
#include "comm/linker_usb.h"
#include "core/spectral_device.h"
#include "sim/simulated_instrument.h"

#include "protocol/frame.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FAMILY = 4;
constexpr int RECORDS = 200;
constexpr int QUERIES = 200;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void measure(std::chrono::microseconds report_delay)
{
    auto meter = vx::sim::family4_with_records(RECORDS);
    meter->set_report_delay(report_delay);
    vx::comm::LinkerUSB link(meter->backend());
    vx::core::SpectralDevice device(link);
    link.open();

    auto start = Clock::now();
    for (int i = 0; i < QUERIES; ++i)
        device.count();
    const double query_seconds = seconds_since(start);

    start = Clock::now();
    const auto download = device.records(vx::records::find_family(FAMILY)->memory, RECORDS);
    const double download_seconds = seconds_since(start);

    std::printf("report delay %5lld us: %8.0f count queries/s (%.3f ms each), %8.0f records/s "
                "(%zu records with names in %.3f s)\n",
                static_cast<long long>(report_delay.count()), QUERIES / query_seconds,
                1000.0 * query_seconds / QUERIES, static_cast<double>(download.records.size()) / download_seconds,
                download.records.size(), download_seconds);
    link.close();
}


// Whole download at zero latency, as the window's read does it; the time per block is what the
// host spends on each exchange, to compare with the minimal host's.
int blocks_figure(int records)
{
    auto meter = vx::sim::family4_with_records(records);
    meter->set_report_delay(std::chrono::microseconds{0});
    vx::comm::LinkerUSB link(meter->backend());
    vx::core::SpectralDevice device(link);
    link.open();
    auto start = Clock::now();
    device.units();
    device.mode(*vx::records::find_family(FAMILY)->mode_cell);
    device.count();
    const auto download = device.records(vx::records::find_family(FAMILY)->memory, static_cast<std::uint32_t>(records));
    const double seconds = seconds_since(start);
    link.close();

    vx::protocol::Bytes block(256);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 37 + 11);
    constexpr int CRC_ROUNDS = 200000;
    unsigned sink = 0;
    start = Clock::now();
    for (int i = 0; i < CRC_ROUNDS; ++i) {
        block[0] = static_cast<std::uint8_t>(i);
        sink += vx::protocol::crc16(block);
    }
    const double crc_us = seconds_since(start) * 1e6 / CRC_ROUNDS;
    std::printf("seconds=%.6f records=%zu crc_block_us=%.4f sink=%u\n", seconds, download.records.size(), crc_us,
                sink & 1U);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "blocks") == 0)
        return blocks_figure(std::stoi(argv[2]));
    measure(std::chrono::microseconds{1000});
    measure(std::chrono::microseconds{0});
    return 0;
}
