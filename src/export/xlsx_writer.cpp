#include "export/xlsx_writer.h"

#include "export/export_error.h"
#include "export/scratch_folder.h"
#include "export/shown_number.h"
#include "export/text_width.h"
#include "xls/output_file.h"
#include "xls/replace_file.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vx::exports {
namespace fs = std::filesystem;
namespace {

constexpr double NARROWEST_COLUMN = 8;
constexpr double WIDEST_COLUMN = 60;

void check(lxw_error error, const char* what)
{
    if (error != LXW_NO_ERROR) {
        throw ExportError(std::string(what) + ": " + lxw_strerror(error));
    }
}

// Closes (and so writes out and frees) a workbook that a failure left open; the half-written
// file lands in the scratch folder and goes with it.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// Column widths in digit widths: the widest text of the column, header included, plus a margin.
std::vector<double> column_widths(const records::Sheet& sheet)
{
    std::vector<std::size_t> widest(sheet.header.size(), 0);
    for (std::size_t c = 0; c < sheet.header.size(); ++c) {
        widest[c] = text_width(sheet.header[c]);
    }
    for (const auto& row : sheet.rows) {
        for (std::size_t c = 0; c < row.size() && c < widest.size(); ++c) {
            widest[c] = std::max(widest[c], text_width(row[c].text));
        }
    }
    std::vector<double> widths;
    widths.reserve(widest.size());
    for (std::size_t width : widest) {
        widths.push_back(std::clamp(static_cast<double>(width) + 2, NARROWEST_COLUMN, WIDEST_COLUMN));
    }
    return widths;
}

class XlsxBuilder {
public:
    explicit XlsxBuilder(const fs::path& scratch)
        : _tmpdir(scratch.string()), _file((scratch / "book.xlsx").string())
    {
        // Constant-memory mode streams each finished row to a temporary file: memory stays flat
        // however many records there are. Texts are then stored in their cells instead of a
        // shared-string table, which every reader accepts.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = _tmpdir.data();
        _workbook.reset(workbook_new_opt(_file.c_str(), &options));
        if (!_workbook) {
            throw ExportError("cannot start the workbook");
        }
        _worksheet = workbook_add_worksheet(_workbook.get(), "Sheet1");
        _bold = workbook_add_format(_workbook.get());
        if (!_worksheet || !_bold) {
            throw ExportError("cannot start the workbook");
        }
        format_set_bold(_bold);
    }

    void write(const records::Sheet& sheet, const WriteProgress& progress)
    {
        const std::vector<double> widths = column_widths(sheet);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            check(worksheet_set_column(_worksheet, column, column, widths[c], nullptr), "column width");
        }
        worksheet_freeze_panes(_worksheet, 1, 0);
        for (std::size_t c = 0; c < sheet.header.size(); ++c) {
            write_text(0, c, sheet.header[c], _bold);
        }
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            for (std::size_t c = 0; c < row.size(); ++c) {
                write_cell(r + 1, c, row[c]);
            }
            if (progress) {
                progress(r + 1, sheet.rows.size());
            }
        }
    }

    // Writes the zip file; returns its path.
    const std::string& finish()
    {
        lxw_workbook* workbook = _workbook.release();
        check(workbook_close(workbook), "cannot complete the workbook");
        return _file;
    }

private:
    void write_cell(std::size_t row, std::size_t column, const records::SheetCell& cell)
    {
        if (const auto value = shown_number(cell)) {
            check(worksheet_write_number(_worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         *value, number_style(cell.decimals, *value == 0 && std::signbit(*value))),
                  "cannot write a number");
        } else {
            write_text(row, column, cell.text, nullptr);
        }
    }

    void write_text(std::size_t row, std::size_t column, const std::string& text, lxw_format* style)
    {
        if (text.empty()) {
            return; // an empty cell, as in the table
        }
        check(worksheet_write_string(_worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                     text.c_str(), style),
              "cannot write a text");
    }

    lxw_format* number_style(int decimals, bool negative_zero)
    {
        const std::string format = number_format(decimals, negative_zero);
        auto found = _number_styles.find(format);
        if (found == _number_styles.end()) {
            lxw_format* style = workbook_add_format(_workbook.get());
            if (!style) {
                throw ExportError("cannot make a number format");
            }
            format_set_num_format(style, format.c_str());
            found = _number_styles.emplace(format, style).first;
        }
        return found->second;
    }

    std::string _tmpdir; // libxlsxwriter keeps the pointer
    std::string _file;
    WorkbookHandle _workbook;
    lxw_worksheet* _worksheet = nullptr; // owned by the workbook, as are the formats
    lxw_format* _bold = nullptr;
    std::map<std::string, lxw_format*> _number_styles; // by format text
};

void check_size(const records::Sheet& sheet)
{
    if (sheet.rows.size() + 1 > XLSX_MAX_ROWS) {
        throw ExportError(std::to_string(sheet.rows.size()) + " rows do not fit in a sheet of " +
                          std::to_string(XLSX_MAX_ROWS) + " rows");
    }
    if (sheet.header.size() > XLSX_MAX_COLUMNS) {
        throw ExportError("too many columns for a sheet");
    }
}

void copy_into(const std::string& source, xls::OutputFile& target)
{
    std::ifstream in(source, std::ios::binary);
    std::vector<std::uint8_t> buffer(1 << 20);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        target.write(std::span<const std::uint8_t>(buffer.data(), got));
    }
    if (in.bad() || !in.eof()) {
        throw ExportError("cannot read back the finished workbook");
    }
}

} // namespace

void write_xlsx(const records::Sheet& sheet, const fs::path& file, const WriteProgress& progress)
{
    try {
        check_size(sheet);
        // libxlsxwriter names its output file itself, so the workbook is made in a private
        // folder first and then copied through the atomic save like every other format.
        ScratchFolder scratch;
        XlsxBuilder builder(scratch.path());
        builder.write(sheet, progress);
        const std::string& finished = builder.finish();
        xls::replace_file(file, [&](xls::OutputFile& out) { copy_into(finished, out); });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
