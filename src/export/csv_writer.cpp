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

    template <typename Cells, typename TextOf>
    void line(const Cells& cells, TextOf text_of)
    {
        bool first = true;
        for (const auto& cell : cells) {
            if (!first) {
                _pending.push_back(',');
            }
            first = false;
            const auto& text = text_of(cell);
            require_utf8(text);
            append_csv_field(_pending, text);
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
};

} // namespace

std::string csv_cell_text(const records::SheetCell& cell)
{
    constexpr std::string_view FORMULA_STARTS = "=+-@\t\r";
    const std::string& text = cell.text;
    if (cell.number || text.empty() || FORMULA_STARTS.find(text.front()) == std::string_view::npos) {
        return text;
    }
    double ignored = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
    if (error == std::errc() && end == text.data() + text.size()) {
        return text; // "-5", "-inf": a number as the table writes one, evaluated as itself
    }
    if (text == records::text(&records::Texts::no_value, records::Language::English)) {
        return text; // the table's own mark for a slot without a value, "----"
    }
    return "'" + text;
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

void write_csv(const records::Sheet& sheet, const std::filesystem::path& file, const WriteProgress& progress)
{
    try {
        xls::replace_file(file, [&](xls::OutputFile& out) {
            LineWriter writer(out);
            writer.start();
            writer.line(sheet.header, [](const std::string& title) -> const std::string& { return title; });
            for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
                writer.line(sheet.rows[r], [](const records::SheetCell& cell) { return csv_cell_text(cell); });
                if (progress) {
                    progress(r + 1, sheet.rows.size());
                }
            }
            writer.flush();
        }, xls::Temporary::unnamed, [&] {
            if (progress) {
                progress(sheet.rows.size(), sheet.rows.size()); // the last word before it takes the name
            }
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
