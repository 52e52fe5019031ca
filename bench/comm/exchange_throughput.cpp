// Exchange throughput of the HID transport against the simulated meter: query exchanges per
// second and records downloaded per second, at the realistic 1 ms per report and with no delay
// (the transport's own overhead). Prints figures only.
#include "records/family_profiles.h"
#include "comm/linker_usb.h"
#include "core/spectral_device.h"
#include "sim/simulated_instrument.h"

#include <chrono>
#include <cstdio>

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

} // namespace

int main()
{
    measure(std::chrono::microseconds{1000});
    measure(std::chrono::microseconds{0});
    return 0;
}
