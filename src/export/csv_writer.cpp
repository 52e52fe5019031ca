#include "export/csv_writer.h"

#include "export/export_error.h"
#include "export/text_width.h"
#include "records/texts.h"
#include "xls/output_file.h"
#include "xls/replace_file.h"

#include <charconv>
#include <cstdint>
#include <span>

namespace vx::exports {
namespace {

// Spreadsheets take a UTF-8 file for one in the system's old code page unless it starts with
// the byte-order mark; Chinese titles would turn into noise. Excel's own UTF-8 CSV starts so too.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view LINE_END = "\r\n";
constexpr std::size_t FLUSH_AT = 1 << 16;

class LineWriter {
public:
    explicit LineWriter(xls::OutputFile& file) : _file(file) { _pending.reserve(FLUSH_AT * 2); }

    void start() { _pending.append(BYTE_ORDER_MARK); }

    // One line of `count` fields, field i the text `text_of(i)` appends to the string given.
    template <typename TextOf>
    void line(std::size_t count, TextOf text_of)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                _pending.push_back(',');
            }
            _field.clear();
            text_of(_field, i);
            require_utf8(_field);
            append_csv_field(_pending, _field);
        }
        _pending.append(LINE_END);
        if (_pending.size() >= FLUSH_AT) {
            flush();
        }
    }

    void flush()
    {
        _file.write(std::span(reinterpret_cast<const std::uint8_t*>(_pending.data()), _pending.size()));
        _pending.clear();
    }

private:
    xls::OutputFile& _file;
    std::string _pending;
    std::string _field; // one cell's text, its room kept from cell to cell
};

} // namespace

void append_csv_cell_text(std::string& out, const records::Cell& cell, const records::TableColumn& column,
                          records::Language language)
{
    constexpr std::string_view FORMULA_STARTS = "=+-@\t\r";
    const std::size_t start = out.size();
    records::append_cell_text(out, cell, column, language);
    // Numbers, sentinels ("----") and flags are the table's own texts; only a text the meter or
    // the user gave can be a formula.
    if (cell.kind != records::CellKind::text || out.size() == start ||
        FORMULA_STARTS.find(out[start]) == std::string_view::npos) {
        return;
    }
    double ignored = 0;
    const auto [end, error] = std::from_chars(out.data() + start, out.data() + out.size(), ignored);
    if (error == std::errc() && end == out.data() + out.size()) {
        return; // "-5", "-inf": a text that reads as a number, evaluated as itself
    }
    out.insert(start, 1, '\'');
}

void append_csv_field(std::string& line, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"') {
            line.push_back('"');
        }
        line.push_back(c);
    }
    line.push_back('"');
}

void write_csv(const records::RecordTable& table, const std::filesystem::path& file, const WriteProgress& progress)
{
    try {
        xls::replace_file(file, [&](xls::OutputFile& out) {
            const auto& columns = table.columns();
            LineWriter writer(out);
            writer.start();
            writer.line(columns.size(), [&](std::string& text, std::size_t c) { text += columns[c].sheet_title; });
            const std::size_t rows = table.rows();
            for (std::size_t r = 0; r < rows; ++r) {
                writer.line(columns.size(), [&](std::string& text, std::size_t c) {
                    append_csv_cell_text(text, table.cell(r, c), columns[c], table.language());
                });
                if (progress) {
                    progress(r + 1, rows);
                }
            }
            writer.flush();
        }, xls::Temporary::unnamed, [&] {
            if (progress) {
                progress(table.rows(), table.rows()); // the last word before it takes the name
            }
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
