// One writer figure for the benchmark table: writes a sheet of texts and prints, as one line of
// key=value pairs, the cells, the seconds to write and save them (texts made beforehand), the
// file size and the writer's peak memory above what the process held before the workbook.
//
// Usage: bench_xls_write typical|distinct <rows> [file]   (default file: in the temporary folder,
//        removed afterwards; a given file is kept, for comparing outputs)
#include "bench/process_memory.h"
#include "bench/xls/sheet_texts.h"
#include "xls/workbook.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using vx::bench::SHEET_COLUMNS;

// Every text of the sheet back to back, made before the clock starts, as the peers do.
struct Texts {
    std::string bytes;
    std::vector<std::uint32_t> ends; // row-major, titles first
};

Texts make_texts(bool typical, std::uint32_t rows)
{
    Texts texts;
    texts.ends.reserve(std::size_t{rows + 1} * SHEET_COLUMNS);
    for (std::uint32_t row = 0; row <= rows; ++row) {
        for (std::uint32_t column = 0; column < SHEET_COLUMNS; ++column) {
            texts.bytes += row == 0    ? vx::bench::title_text(column)
                           : typical ? vx::bench::typical_text(row, column)
                                     : vx::bench::distinct_text(row, column);
            texts.ends.push_back(static_cast<std::uint32_t>(texts.bytes.size()));
        }
    }
    texts.bytes.shrink_to_fit();
    return texts;
}

// User and system time of this process so far: less disturbed by a busy machine than the clock.
long minor_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "typical") != 0 && std::strcmp(argv[1], "distinct") != 0)) {
        std::fprintf(stderr, "usage: %s typical|distinct <rows> [file]\n", argv[0]);
        return 2;
    }
    const bool typical = std::strcmp(argv[1], "typical") == 0;
    const auto rows = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const bool keep = argc > 3;
    const std::filesystem::path file =
        keep ? std::filesystem::path(argv[3])
             : std::filesystem::temp_directory_path() / ("bench_xls_" + std::to_string(::getpid()) + ".xls");
    try {
        const Texts texts = make_texts(typical, rows);
        const std::uint64_t before = vx::bench::resident_bytes();
        const bool peak_known = vx::bench::reset_peak();

        using clock = std::chrono::steady_clock;
        const double cpu_start = cpu_seconds();
        const long faults_start = minor_faults();
        const auto start = clock::now();
        auto written = start;
        auto saved = start;
        double cpu = 0;
        long faults = 0;
        {
            vx::xls::Workbook book;
            vx::xls::Sheet& sheet = book.add_sheet("Sheet1");
            std::uint32_t begin = 0;
            std::size_t i = 0;
            for (std::uint32_t row = 0; row <= rows; ++row) {
                for (std::uint32_t column = 0; column < SHEET_COLUMNS; ++column, ++i) {
                    sheet.write(row, column, std::string_view(texts.bytes).substr(begin, texts.ends[i] - begin));
                    begin = texts.ends[i];
                }
            }
            written = clock::now();
            book.save(file);
            // As for the peers, giving the memory back is not timed.
            saved = clock::now();
            cpu = cpu_seconds() - cpu_start;
            faults = minor_faults() - faults_start;
        }
        const double seconds = std::chrono::duration<double>(saved - start).count();
        const std::uint64_t peak = peak_known ? vx::bench::peak_resident_bytes() : 0;
        std::printf("cells=%zu seconds=%.6f save_seconds=%.6f cpu_seconds=%.6f page_faults=%ld file_bytes=%llu "
                    "peak_bytes=%llu\n",
                    texts.ends.size(), seconds, std::chrono::duration<double>(saved - written).count(), cpu, faults,
                    static_cast<unsigned long long>(std::filesystem::file_size(file)),
                    static_cast<unsigned long long>(peak > before ? peak - before : 0));
        if (!keep)
            std::filesystem::remove(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_xls_write: %s\n", e.what());
        return 1;
    }
    return 0;
}
