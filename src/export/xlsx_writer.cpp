#include "export/xlsx_writer.h"

#include "export/export_error.h"
#include "export/number_format.h"
#include "export/old_scratch_folders.h"
#include "export/text_width.h"
#include "xls/output_file.h"
#include "xls/replace_file.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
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
// file is the save's temporary, which goes with the failed save.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// Column widths in digit widths: the widest text of the column, header included, plus a margin.
std::vector<double> column_widths(const records::RecordTable& table)
{
    const auto& columns = table.columns();
    std::vector<std::size_t> widest(columns.size(), 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        widest[c] = text_width(columns[c].sheet_title);
    }
    std::string text;
    for (std::size_t r = 0; r < table.rows(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text.clear();
            records::append_cell_text(text, table.cell(r, c), columns[c], table.language());
            widest[c] = std::max(widest[c], text_width(text));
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
    // Writes the workbook to `file`, keeping its own scratch files in `scratch_folder`.
    XlsxBuilder(std::string file, const fs::path& scratch_folder)
        : _tmpdir(scratch_folder.empty() ? std::string(".") : scratch_folder.string()), _file(std::move(file))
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

    void write(const records::RecordTable& table, const WriteProgress& progress)
    {
        const std::vector<double> widths = column_widths(table);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            check(worksheet_set_column(_worksheet, column, column, widths[c], nullptr), "column width");
        }
        worksheet_freeze_panes(_worksheet, 1, 0);
        const auto& columns = table.columns();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            write_text(0, c, columns[c].sheet_title, _bold);
        }
        const std::size_t rows = table.rows();
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                write_cell(r + 1, c, table.cell(r, c), columns[c], table.language());
            }
            if (progress) {
                progress(r + 1, rows);
            }
        }
    }

    // Writes the zip file.
    void finish()
    {
        lxw_workbook* workbook = _workbook.release();
        check(workbook_close(workbook), "cannot complete the workbook");
    }

private:
    // A measured number as the number its text reads, shown with its decimals; anything else
    // as its text.
    void write_cell(std::size_t row, std::size_t column, const records::Cell& cell, const records::TableColumn& shown,
                    records::Language language)
    {
        if (const auto value = records::cell_number(cell, shown)) {
            check(worksheet_write_number(_worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                         *value, number_style(*shown.decimals, *value == 0 && std::signbit(*value))),
                  "cannot write a number");
        } else {
            _text.clear();
            records::append_cell_text(_text, cell, shown, language);
            write_text(row, column, _text, nullptr);
        }
    }

    void write_text(std::size_t row, std::size_t column, const std::string& text, lxw_format* style)
    {
        if (text.empty()) {
            return; // an empty cell, as in the table
        }
        check(worksheet_write_string(_worksheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                     xlsx_text(text).c_str(), style),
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
    std::string _text; // one cell's text
};

void check_size(const records::RecordTable& table)
{
    if (table.rows() + 1 > XLSX_MAX_ROWS) {
        throw ExportError(std::to_string(table.rows()) + " rows do not fit in a sheet of " +
                          std::to_string(XLSX_MAX_ROWS) + " rows");
    }
    if (table.column_count() > XLSX_MAX_COLUMNS) {
        throw ExportError("too many columns for a sheet");
    }
}

// The name under which the kernel opens an open file again: libxlsxwriter writes to a file it
// names itself, and this way it writes the save's own temporary, which may have no name at all.
std::string reopen_name(const xls::OutputFile& file)
{
    return "/proc/self/fd/" + std::to_string(file.descriptor());
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_xHHHH_" starting at `at`.
bool escape_at(std::string_view text, std::size_t at)
{
    constexpr std::size_t LENGTH = 7;
    if (at + LENGTH > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + LENGTH - 1] != '_') {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 2),
                       text.begin() + static_cast<std::ptrdiff_t>(at + LENGTH - 1), is_hex_digit);
}

} // namespace

std::string xlsx_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (escape_at(text, i)) {
            out += "_x005F"; // the underscore itself, escaped; the rest follows as it is
        }
        out.push_back(text[i]);
    }
    return out;
}

void write_xlsx(const records::RecordTable& table, const fs::path& file, const WriteProgress& progress)
{
    remove_old_scratch_folders();
    try {
        check_size(table);
        // Written straight into the save's temporary beside the target, like every other format,
        // so a kill leaves nothing behind and no shared folder is needed. libxlsxwriter's own
        // scratch files (removed from their folder as soon as they are made) go beside the
        // target too: where the workbook fits, so do they.
        const std::size_t rows = table.rows();
        xls::replace_file(
            file,
            [&](xls::OutputFile& out) {
                XlsxBuilder builder(reopen_name(out), file.parent_path());
                builder.write(table, progress);
                builder.finish();
            },
            xls::Temporary::unnamed, [&] {
                if (progress) {
                    progress(rows, rows); // the last word before the workbook takes the name
                }
            });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
