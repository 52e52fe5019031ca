// The CSV and .xlsx writers fed arbitrary texts, numbers (not-a-number, infinities, negative
// zero) and decimals. Each input is written both ways into a folder of its own: a save must
// succeed exactly when every text is UTF-8 (CSV) or fail with ExportError, and either way leave
// nothing in the folder but the finished file. A CSV reads back, field by field, as the table's
// texts, a formula-like text with its leading quote; an .xlsx text, decoded as spreadsheets
// decode the format's escapes, reads back as it was written.
//
// Input: byte 0 the columns (1-4), byte 1 the rows (0-7); then each header title and each cell:
// a kind byte (bit 0: a number), for a number 8 bytes of a double and a decimals byte, for a
// text a length byte and that many bytes.
#include "export/csv_writer.h"
#include "export/export_error.h"
#include "export/xlsx_writer.h"
#include "records/record_table.h"
#include "fuzz_input.h"
#include "scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using vx::fuzz::FuzzInput;
namespace fs = std::filesystem;

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "text export fuzz: %s\n", what);
        std::abort();
    }
}

bool is_utf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// What a spreadsheet makes of a stored text: every "_xHHHH_" is the character U+HHHH.
std::string decoded_as_spreadsheets_do(const std::string& stored)
{
    std::string out;
    for (std::size_t i = 0; i < stored.size();) {
        if (i + 7 <= stored.size() && stored[i] == '_' && stored[i + 1] == 'x' && stored[i + 6] == '_' &&
            std::strspn(stored.substr(i + 2, 4).c_str(), "0123456789abcdefABCDEF") == 4) {
            append_utf8(out, static_cast<char32_t>(std::stoul(stored.substr(i + 2, 4), nullptr, 16)));
            i += 7;
        } else {
            out.push_back(stored[i++]);
        }
    }
    return out;
}

// RFC 4180 fields of a whole file (after its byte-order mark), line ends CRLF.
std::vector<std::vector<std::string>> parse_csv(const std::string& bytes)
{
    std::vector<std::vector<std::string>> lines(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            lines.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.back().push_back(std::move(field));
            field.clear();
            lines.emplace_back();
            ++i;
        } else {
            field.push_back(c);
        }
    }
    require(field.empty() && lines.back().empty(), "the file does not end with a line end");
    lines.pop_back();
    return lines;
}

std::string read_all(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct FuzzCell {
    bool is_number = false;
    double number = 0;
    std::string text;
};

// Cells as the input gives them; a column's decimals are those of its last number.
class FuzzTable final : public vx::records::RecordTable {
public:
    FuzzTable(std::vector<vx::records::TableColumn> columns, std::vector<std::vector<FuzzCell>> rows)
        : RecordTable(vx::records::Language::English, std::move(columns)), cells(std::move(rows))
    {
    }
    std::size_t rows() const override { return cells.size(); }
    vx::records::Cell cell(std::size_t row, std::size_t column) const override
    {
        const FuzzCell& cell = cells[row][column];
        return cell.is_number ? vx::records::Cell::of_number(cell.number) : vx::records::Cell::of_text(cell.text);
    }

    std::vector<std::vector<FuzzCell>> cells;
};

FuzzCell cell_from(FuzzInput& in, vx::records::TableColumn& column)
{
    FuzzCell cell;
    if (in.byte() & 1) {
        const auto raw = in.bytes(sizeof cell.number);
        std::memcpy(&cell.number, raw.data(), raw.size());
        column.decimals = in.byte() % 7;
        cell.is_number = true;
    } else {
        cell.text = in.text(in.byte());
    }
    return cell;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::size_t columns = 1 + in.byte() % 4;
    const std::size_t rows = in.byte() % 8;
    bool all_utf8 = true;
    std::vector<vx::records::TableColumn> titles(columns);
    std::vector<std::string> header;
    for (auto& column : titles) {
        column.sheet_title = column.title = in.text(in.byte());
        header.push_back(column.sheet_title);
        all_utf8 = all_utf8 && is_utf8(column.sheet_title);
    }
    std::vector<std::vector<FuzzCell>> cells(rows);
    for (auto& row : cells) {
        for (std::size_t c = 0; c < columns; ++c) {
            row.push_back(cell_from(in, titles[c]));
            all_utf8 = all_utf8 && is_utf8(row.back().text);
        }
    }
    const FuzzTable sheet(std::move(titles), std::move(cells));

    const fs::path folder = vx::fuzz::scratch_dir() / ("vx-fuzz-text-" + std::to_string(std::random_device{}()));
    fs::create_directory(folder);

    bool written = true;
    try {
        vx::exports::write_csv(sheet, folder / "t.csv");
    } catch (const vx::exports::ExportError&) {
        written = false;
    }
    require(written == all_utf8, "the CSV was refused with UTF-8 texts, or written without");
    if (written) {
        const std::string bytes = read_all(folder / "t.csv");
        require(bytes.rfind("\xEF\xBB\xBF", 0) == 0, "no byte-order mark");
        const auto lines = parse_csv(bytes.substr(3));
        require(lines.size() == rows + 1, "a line too many or too few");
        require(lines[0] == header, "a title changed");
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < columns; ++c) {
                std::string expected;
                vx::exports::append_csv_cell_text(expected, sheet.cell(r, c), sheet.columns()[c], sheet.language());
                require(lines[r + 1].at(c) == expected, "a field changed");
            }
    }
    require(entries(folder) == std::vector<std::string>(written ? 1 : 0, "t.csv"), "something else is in the folder");
    fs::remove(folder / "t.csv");

    try {
        vx::exports::write_xlsx(sheet, folder / "t.xlsx");
        require(read_all(folder / "t.xlsx").rfind("PK\x03\x04", 0) == 0, "the .xlsx is no zip file");
        require(entries(folder) == std::vector<std::string>{"t.xlsx"}, "something else is in the folder");
    } catch (const vx::exports::ExportError&) {
        require(entries(folder).empty(), "a failed .xlsx left something behind");
    }
    for (const std::string& title : header)
        require(decoded_as_spreadsheets_do(vx::exports::xlsx_text(title)) == title, "an escape does not read back");
    fs::remove_all(folder);
    return 0;
}
