// Writes the largest records table (65,535 records of 34 columns plus the header row) as .xlsx
// through our writer, and beside it the same cells through libxlsxwriter alone (its
// constant_memory mode and its default mode), through our .xls writer and as CSV. Each runs in a
// fresh process of its own so that its peak memory is its own. Prints figures; never fails.
//
// Usage: bench_cli_xlsx [folder]     (default: the system's temporary folder)
//        bench_cli_xlsx --one MODE FILE    (one measurement; used by the first form)
#include "export/csv_writer.h"
#include "export/shown_number.h"
#include "export/xls_sheet_writer.h"
#include "export/xlsx_writer.h"
#include "records/sheet.h"

#include <xlsxwriter.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vx::records::Sheet;
using vx::records::SheetCell;

constexpr std::size_t ROWS = 65535;
constexpr std::size_t COLUMNS = 34;

// Cells as the records table has them: a name, then measurements with 0 to 3 decimals, the
// no-flicker and no-value texts now and then.
Sheet largest_sheet()
{
    Sheet sheet;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        sheet.header.push_back(c == 0 ? "名称" : "列" + std::to_string(c) + " (lx)");
    }
    sheet.rows.resize(ROWS);
    for (std::size_t r = 0; r < ROWS; ++r) {
        auto& row = sheet.rows[r];
        row.reserve(COLUMNS);
        row.push_back({"Test " + std::to_string(r + 1), std::nullopt, 0});
        for (std::size_t c = 1; c < COLUMNS; ++c) {
            if ((r + c) % 29 == 0) {
                row.push_back({c % 2 ? "无频闪" : "----", std::nullopt, 0});
                continue;
            }
            const int decimals = static_cast<int>(c % 4);
            const double value = static_cast<double>((r * 2654435761u + c * 40503u) % 1000000) / 1000.0;
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", decimals, value);
            row.push_back({text, value, decimals});
        }
    }
    return sheet;
}

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "libxlsxwriter: %s\n", lxw_strerror(error));
        std::exit(1);
    }
}

// libxlsxwriter on its own: the same numbers and texts, number formats, bold header; no column
// widths, no validation, straight to the file.
void libxlsxwriter_alone(const Sheet& sheet, const fs::path& file, bool constant_memory)
{
    lxw_workbook_options options{};
    options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(book, "Sheet1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    std::vector<lxw_format*> formats;
    for (int d = 0; d < 4; ++d) {
        formats.push_back(workbook_add_format(book));
        format_set_num_format(formats.back(), vx::exports::number_format(d, false).c_str());
    }
    worksheet_freeze_panes(ws, 1, 0);
    for (std::size_t c = 0; c < sheet.header.size(); ++c) {
        check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.header[c].c_str(), bold));
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const SheetCell& cell = sheet.rows[r][c];
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto column = static_cast<lxw_col_t>(c);
            if (const auto value = vx::exports::shown_number(cell)) {
                check(worksheet_write_number(ws, row, column, *value, formats[static_cast<std::size_t>(cell.decimals)]));
            } else {
                check(worksheet_write_string(ws, row, column, cell.text.c_str(), nullptr));
            }
        }
    }
    check(workbook_close(book));
}

int one(const std::string& mode, const fs::path& file)
{
    const Sheet sheet = largest_sheet();
    const long before = peak_rss_kib();
    const auto start = std::chrono::steady_clock::now();
    if (mode == "ours-xlsx") {
        vx::exports::write_xlsx(sheet, file);
    } else if (mode == "lxw-constant-memory") {
        libxlsxwriter_alone(sheet, file, true);
    } else if (mode == "lxw-default") {
        libxlsxwriter_alone(sheet, file, false);
    } else if (mode == "ours-xls") {
        vx::exports::write_xls(sheet, file);
    } else if (mode == "ours-csv") {
        vx::exports::write_csv(sheet, file);
    } else {
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = peak_rss_kib();
    std::printf("seconds=%.3f peak_kib=%ld table_kib=%ld file_bytes=%llu\n", seconds, peak - before, before,
                static_cast<unsigned long long>(fs::file_size(file)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--one") {
        return one(argv[2], argv[3]);
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path self = fs::read_symlink("/proc/self/exe");
    std::printf("%zu rows x %zu columns (+ header), %zu cells; each writer in a fresh process\n", ROWS, COLUMNS,
                (ROWS + 1) * COLUMNS);
    std::printf("%-22s %9s %14s %12s\n", "writer", "seconds", "peak MiB over", "file MiB");
    std::printf("%-22s %9s %14s %12s\n", "", "", "the table", "");
    const char* modes[] = {"ours-xlsx", "lxw-constant-memory", "lxw-default", "ours-xls", "ours-csv"};
    for (const char* mode : modes) {
        const fs::path file = folder / (std::string("bench-") + mode + (std::string(mode).find("xls") == std::string::npos
                                                                                 ? ".csv"
                                                                                 : (std::string(mode) == "ours-xls" ? ".xls" : ".xlsx")));
        const std::string command = "'" + self.string() + "' --one " + mode + " '" + file.string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = 0;
        long peak = 0;
        long table = 0;
        unsigned long long size = 0;
        const int got = pipe ? std::fscanf(pipe, "seconds=%lf peak_kib=%ld table_kib=%ld file_bytes=%llu", &seconds, &peak, &table, &size) : 0;
        if (pipe) {
            ::pclose(pipe);
        }
        std::error_code ignored;
        fs::remove(file, ignored);
        if (got != 4) {
            std::printf("%-22s failed\n", mode);
            continue;
        }
        std::printf("%-22s %9.2f %14.1f %12.1f\n", mode, seconds, static_cast<double>(peak) / 1024.0,
                    static_cast<double>(size) / (1024.0 * 1024.0));
        if (std::string(mode) == "ours-xlsx") {
            std::printf("%-22s %9s %14.1f\n", "  (the table itself)", "", static_cast<double>(table) / 1024.0);
        }
    }
    return 0;
}
