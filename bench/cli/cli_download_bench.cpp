// vantrollix-cli downloading 1,000 records of a family-4 meter at the real meter's pace (one
// 64-byte report per millisecond), as a whole process from start to exit, beside the meter's
// wire floor measured in the same run by the minimal host (bench/comm) plus the identification's
// five reports (key information 1, units 3, mode 1). Prints figures; never fails.
//
// Usage: bench_cli_download [folder] [runs]
//        bench_cli_download --one FILE      (one download; used by the first form)
//        bench_cli_download --big FILE RECORDS
//            one download of that many records from a meter at no delay, to FILE (its suffix
//            chooses the format), as one line for scripts/bench.sh: the time and peak memory above
//            the simulated meter's own, and the peer: the same bytes written from memory.
#include "cli/run_cli.h"
#include "comm/meter_locked_backend.h"
#include "bench/process_memory.h"
#include "sim/simulated_instrument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int RECORDS = 1000;
constexpr int REPORT_DELAY_US = 1000;
constexpr int IDENTIFICATION_REPORTS = 5;

int one(const std::string& file)
{
    auto meter = vx::sim::family4_with_records(RECORDS);
    meter->set_report_delay(std::chrono::microseconds{REPORT_DELAY_US});
    // Behind the meter lock as the program's meter is, under a name of its own so that a running
    // window does not refuse it.
    const auto locked = [&meter] { return vx::comm::with_meter_lock(meter->backend(), "vx-bench-cli-meter"); };
    const vx::cli::MeterSources sources{locked, [&locked](int) { return locked(); }};
    return vx::cli::run_cli({"--quiet", "download", "-o", file}, sources);
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int big(const std::string& file, int records)
{
    auto meter = vx::sim::family4_with_records(records);
    meter->set_report_delay(std::chrono::microseconds{0});
    const auto locked = [&meter] { return vx::comm::with_meter_lock(meter->backend(), "vx-bench-cli-meter"); };
    const vx::cli::MeterSources sources{locked, [&locked](int) { return locked(); }};
    vx::bench::reset_peak();
    const std::uint64_t before = vx::bench::resident_bytes();
    auto start = std::chrono::steady_clock::now();
    const int status = vx::cli::run_cli({"--quiet", "download", "-o", file}, sources);
    const double seconds = seconds_since(start);
    const std::uint64_t peak = vx::bench::peak_resident_bytes();
    if (status != 0)
        return status;

    // The peer: the very bytes, already in memory, written to a file beside it.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string copy = file + ".copy";
    start = std::chrono::steady_clock::now();
    if (FILE* out = std::fopen(copy.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    const double peer_seconds = seconds_since(start);
    std::error_code ignored;
    fs::remove(copy, ignored);
    std::printf("seconds=%.3f peak_mib=%.1f file_mib=%.1f memory_peer_seconds=%.3f records=%d\n", seconds,
                static_cast<double>(peak > before ? peak - before : 0) / (1024.0 * 1024.0),
                static_cast<double>(bytes.size()) / (1024.0 * 1024.0), peer_seconds, records);
    return 0;
}

double run_seconds(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--one") {
        return one(argv[2]);
    }
    if (argc == 4 && std::string(argv[1]) == "--big") {
        return big(argv[2], std::atoi(argv[3]));
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const fs::path self = fs::read_symlink("/proc/self/exe");

    double floor_seconds = -1;
    if (FILE* pipe = ::popen((std::string("'") + VX_MINIMAL_HOST + "' 4 " + std::to_string(RECORDS) + " " +
                              std::to_string(REPORT_DELAY_US))
                                 .c_str(),
                             "r")) {
        double host_seconds = 0;
        long long reports = 0;
        if (std::fscanf(pipe, "seconds=%lf reports=%lld floor_seconds=%lf", &host_seconds, &reports, &floor_seconds) != 3) {
            floor_seconds = -1;
        }
        ::pclose(pipe);
    }
    if (floor_seconds < 0) {
        std::printf("the minimal host gave no wire floor\n");
        return 0;
    }
    floor_seconds += IDENTIFICATION_REPORTS * REPORT_DELAY_US / 1e6;

    std::printf("vantrollix-cli download of %d family-4 records at 1 report/ms, whole process, %d runs\n", RECORDS, runs);
    std::printf("%-10s %9s %9s %7s\n", "format", "seconds", "floor s", "ratio");
    for (const char* format : {"xlsx", "csv", "json", "xls"}) {
        std::vector<double> times;
        const fs::path file = folder / (std::string("bench-cli.") + format);
        for (int i = 0; i < runs; ++i) {
            times.push_back(run_seconds("'" + self.string() + "' --one '" + file.string() + "'"));
            std::error_code ignored;
            fs::remove(file, ignored);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        if (median < 0) {
            std::printf("%-10s failed\n", format);
            continue;
        }
        std::printf("%-10s %9.3f %9.3f %7.3f\n", format, median, floor_seconds, median / floor_seconds);
    }
    return 0;
}
