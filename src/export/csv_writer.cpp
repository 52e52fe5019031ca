#include "export/csv_writer.h"

#include "export/export_error.h"
#include "export/text_width.h"
#include "xls/output_file.h"
#include "xls/replace_file.h"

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
            const std::string& text = text_of(cell);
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
                writer.line(sheet.rows[r], [](const records::SheetCell& cell) -> const std::string& { return cell.text; });
                if (progress) {
                    progress(r + 1, sheet.rows.size());
                }
            }
            writer.flush();
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
