// Writes the largest records table (65,535 records of 34 columns plus the header row) as .xlsx
// through our writer, and beside it the same cells through libxlsxwriter alone (its
// constant_memory mode and its default mode), through our .xls writer and as CSV. Each runs in a
// fresh process of its own so that its peak memory is its own. Prints figures; never fails.
//
// Usage: bench_cli_xlsx [folder]     (default: the system's temporary folder)
//        bench_cli_xlsx --one MODE FILE    (one measurement; used by the first form)
#include "export/csv_writer.h"
#include "export/number_format.h"
#include "export/xls_sheet_writer.h"
#include "export/xlsx_writer.h"
#include "records/record_table.h"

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
using vx::records::Cell;
using vx::records::RecordTable;
using vx::records::TableColumn;

constexpr std::size_t ROWS = 65535;
constexpr std::size_t COLUMNS = 34;

// Cells as the records table has them: a name, then measurements with 0 to 3 decimals, the
// no-flicker and no-value sentinels now and then; made when a writer asks, as the program's
// tables make them.
class LargestTable final : public RecordTable {
public:
    LargestTable() : RecordTable(vx::records::Language::Chinese, columns())
    {
        _names.reserve(ROWS);
        for (std::size_t r = 0; r < ROWS; ++r) {
            _names.push_back("Test " + std::to_string(r + 1));
        }
    }
    std::size_t rows() const override { return ROWS; }
    Cell cell(std::size_t r, std::size_t c) const override
    {
        if (c == 0) {
            return Cell::of_text(_names[r]);
        }
        if ((r + c) % 29 == 0) {
            return Cell::of(vx::protocol::Value(c % 2 ? vx::protocol::Sentinel::NoFlash : vx::protocol::Sentinel::NoData));
        }
        return Cell::of_number(static_cast<double>((r * 2654435761u + c * 40503u) % 1000000) / 1000.0);
    }

private:
    static std::vector<TableColumn> columns()
    {
        std::vector<TableColumn> columns(COLUMNS);
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            columns[c].sheet_title = c == 0 ? "名称" : "列" + std::to_string(c) + " (lx)";
            columns[c].title = columns[c].sheet_title;
            if (c > 0) {
                columns[c].decimals = static_cast<int>(c % 4);
            }
        }
        return columns;
    }
    std::vector<std::string> _names;
};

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
void libxlsxwriter_alone(const RecordTable& sheet, const fs::path& file, bool constant_memory)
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
    const auto& columns = sheet.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), columns[c].sheet_title.c_str(), bold));
    }
    std::string text;
    for (std::size_t r = 0; r < sheet.rows(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Cell cell = sheet.cell(r, c);
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto column = static_cast<lxw_col_t>(c);
            if (const auto value = vx::records::cell_number(cell, columns[c])) {
                check(worksheet_write_number(ws, row, column, *value, formats[static_cast<std::size_t>(*columns[c].decimals)]));
            } else {
                text.clear();
                vx::records::append_cell_text(text, cell, columns[c], sheet.language());
                check(worksheet_write_string(ws, row, column, text.c_str(), nullptr));
            }
        }
    }
    check(workbook_close(book));
}

int one(const std::string& mode, const fs::path& file)
{
    const LargestTable sheet;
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
