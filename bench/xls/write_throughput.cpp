// Writes the largest table the program exports (65,535 records of 34 columns, plus the header
// row) and prints cells per second, file size and peak memory. Prints figures; never fails.
//
// Usage: bench_xls_write [folder]   (default: the system's temporary folder)
#include "xls/workbook.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace {

constexpr std::uint32_t ROWS = 65535;
constexpr std::uint32_t COLUMNS = 34;

// Formatted measurements as the records table shows them: numbers with fixed decimals, a few
// repeated words, a record name per row.
std::string measurement_text(std::uint32_t row, std::uint32_t column)
{
    switch (column) {
    case 0: return "记录" + std::to_string(row);
    case 1: return row % 7 == 0 ? "无频闪" : "有频闪";
    default: {
        const std::uint32_t value = (row * 2654435761u + column * 40503u) % 100000;
        return std::to_string(value / 100) + "." + std::to_string(value % 100 / 10) + std::to_string(value % 10);
    }
    }
}

// Every cell different: the worst case for the shared string table.
std::string unique_text(std::uint32_t row, std::uint32_t column)
{
    return "r" + std::to_string(row) + "c" + std::to_string(column) + " 照度";
}

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void run(const char* label, std::string (*text)(std::uint32_t, std::uint32_t), const std::filesystem::path& file)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    vx::xls::Workbook book;
    vx::xls::Sheet& sheet = book.add_sheet("Sheet1");
    for (std::uint32_t column = 0; column < COLUMNS; ++column) {
        sheet.write(0, column, "列" + std::to_string(column) + " (lx)");
    }
    for (std::uint32_t row = 1; row <= ROWS; ++row) {
        for (std::uint32_t column = 0; column < COLUMNS; ++column) {
            sheet.write(row, column, text(row, column));
        }
    }
    const auto written = clock::now();
    book.save(file);
    const auto saved = clock::now();

    const double cells = double(ROWS + 1) * COLUMNS;
    const double write_s = std::chrono::duration<double>(written - start).count();
    const double save_s = std::chrono::duration<double>(saved - written).count();
    std::printf("%-12s %9.0f cells  write %6.3f s  save %6.3f s  total %9.0f cells/s  file %6.2f MiB  peak RSS %6.1f MiB\n",
                label, cells, write_s, save_s, cells / (write_s + save_s),
                double(std::filesystem::file_size(file)) / (1024.0 * 1024.0), double(peak_rss_kib()) / 1024.0);
    std::filesystem::remove(file);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    try {
        // Peak RSS only grows, so the lighter case runs first.
        run("measurements", measurement_text, folder / "bench_xls_measurements.xls");
        run("all unique", unique_text, folder / "bench_xls_unique.xls");
    } catch (const std::exception& e) {
        std::printf("benchmark could not run: %s\n", e.what());
    }
    return 0;
}
