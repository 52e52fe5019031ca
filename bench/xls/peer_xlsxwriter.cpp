// The writer's peer in C: libxlsxwriter in its constant-memory mode (rows streamed to a temporary
// file, strings written inline) writes the benchmark's sheet as .xlsx, and prints the figures
// bench_xls_write prints.
//
// Usage: bench_peer_xlsxwriter typical|distinct <rows> <file.xlsx>
#include "bench/process_memory.h"
#include "bench/xls/sheet_texts.h"

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s typical|distinct <rows> <file.xlsx>\n", argv[0]);
        return 2;
    }
    const bool typical = std::strcmp(argv[1], "typical") == 0;
    const auto rows = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const std::filesystem::path file = argv[3];
    std::vector<std::string> texts;
    texts.reserve(std::size_t{rows + 1} * vx::bench::SHEET_COLUMNS);
    for (std::uint32_t row = 0; row <= rows; ++row) {
        for (std::uint32_t column = 0; column < vx::bench::SHEET_COLUMNS; ++column) {
            texts.push_back(row == 0    ? vx::bench::title_text(column)
                            : typical ? vx::bench::typical_text(row, column)
                                      : vx::bench::distinct_text(row, column));
        }
    }
    const std::uint64_t before = vx::bench::resident_bytes();
    const bool peak_known = vx::bench::reset_peak();

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // Its temporary file goes where the workbook goes, as ours does.
    const std::string folder = file.parent_path().string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.c_str());
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, "Sheet1") : nullptr;
    if (!sheet) {
        std::fprintf(stderr, "bench_peer_xlsxwriter: cannot create %s\n", file.c_str());
        return 1;
    }
    std::size_t i = 0;
    for (std::uint32_t row = 0; row <= rows; ++row) {
        for (lxw_col_t column = 0; column < vx::bench::SHEET_COLUMNS; ++column) {
            worksheet_write_string(sheet, row, column, texts[i++].c_str(), nullptr);
        }
    }
    const auto written = clock::now();
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "bench_peer_xlsxwriter: cannot write %s\n", file.c_str());
        return 1;
    }
    const auto end = clock::now();
    const std::uint64_t peak = peak_known ? vx::bench::peak_resident_bytes() : 0;
    std::printf("cells=%zu seconds=%.6f save_seconds=%.6f file_bytes=%llu peak_bytes=%llu\n", texts.size(),
                std::chrono::duration<double>(end - start).count(), std::chrono::duration<double>(end - written).count(),
                static_cast<unsigned long long>(std::filesystem::file_size(file)),
                static_cast<unsigned long long>(peak > before ? peak - before : 0));
    return 0;
}
