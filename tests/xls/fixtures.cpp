#include "fixtures.h"

#include "xls/workbook.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace vx::xls::test {
namespace {

Fixture texts()
{
    Fixture f{"texts", {"Sheet1"}, {}};
    const std::vector<std::string> header{"序号", "照度 (lx)", "面积 (㎡)", "Café é", "emoji " + EMOJI,
                                          "中文 and ASCII", "a,b \"quoted\" <tag> & 'x'", "two\nlines"};
    for (std::uint32_t c = 0; c < header.size(); ++c) {
        f.writes.push_back({0, 0, c, header[c]});
    }
    // Rows with gaps: absent cells stay absent.
    f.writes.push_back({0, 1, 0, "1"});
    f.writes.push_back({0, 1, 2, "12.50"});
    f.writes.push_back({0, 1, 7, "无频闪"});
    f.writes.push_back({0, 3, 4, " leading and trailing spaces "});
    f.writes.push_back({0, 3, 5, "\xC2\xB5W/c㎡"}); // µ fits one byte, ㎡ does not
    f.writes.push_back({0, 4, 1, "ÿ is the last one-byte character"});
    f.writes.push_back({0, 4, 2, "Ā is the first two-byte one"});
    // A cell written twice keeps the second text; one cleared with empty text is absent.
    f.writes.push_back({0, 5, 0, "first"});
    f.writes.push_back({0, 5, 0, "second"});
    f.writes.push_back({0, 5, 1, "gone"});
    f.writes.push_back({0, 5, 1, ""});
    f.writes.push_back({0, 6, 3, ""});
    return f;
}

Fixture one_cell() { return {"one_cell", {"Sheet1"}, {{0, 0, 0, "x"}}}; }

Fixture corner_cells()
{
    return {"corner_cells",
            {"Sheet1"},
            {{0, 0, 0, "first"}, {0, 65535, 255, "last"}, {0, 65535, 0, "bottom left"}, {0, 0, 255, "top right"}}};
}

// Strings long enough to run through CONTINUE records. The first string is written first, so
// it opens the SST: after the 8 count bytes and its 3-byte header the record has room for 4,106
// UTF-16 units, and with one ASCII unit before the emoji, unit 4,106 would be the low half of a
// pair. The others shift the later boundaries across both parities and both encodings.
Fixture long_strings()
{
    Fixture f{"long_strings", {"Sheet1"}, {}};
    const std::vector<std::string> texts{
        "a" + repeat(EMOJI, 3000),
        repeat("x", 8000),
        repeat("é", 8000), // compressed, above ASCII
        repeat(EMOJI, 4000),
        "ab" + repeat(EMOJI, 5000),
        repeat("中", 8000),
        repeat("y", 255),
        repeat("汉", 255),
        "abc" + repeat(EMOJI, 2500) + "end",
        repeat("é", 8000) + "z",
        repeat("长", 32767), // the most a cell holds
        repeat("q", 32767),
    };
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        f.writes.push_back({0, i, 0, texts[i]});
        f.writes.push_back({0, i, 1, std::to_string(i)});
    }
    // The same long texts again: they are stored once.
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        f.writes.push_back({0, i, 2, texts[texts.size() - 1 - i]});
    }
    return f;
}

Fixture repeated_strings()
{
    Fixture f{"repeated_strings", {"Sheet1"}, {}};
    const std::vector<std::string> values{"0.00", "无频闪", "Lux", "㎡"};
    for (std::uint32_t r = 0; r < 2000; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            f.writes.push_back({0, r, c, values[(r + c) % values.size()]});
        }
    }
    return f;
}

// Several sheets written in turn, the second one backwards, so shared strings come from all of
// them and one sheet's cells arrive out of order.
Fixture several_sheets()
{
    Fixture f{"several_sheets", {"Sheet1", "数据", "Emoji " + EMOJI, "Empty"}, {}};
    for (std::uint32_t r = 0; r < 40; ++r) {
        f.writes.push_back({0, r, r % 3, "row " + std::to_string(r)});
        f.writes.push_back({1, 39 - r, 5 - (r % 5), "第" + std::to_string(39 - r) + "行"});
        f.writes.push_back({2, r, 0, r % 2 ? EMOJI : "row " + std::to_string(r)});
    }
    return f;
}

} // namespace

// Unique texts, repeated values, Chinese, emoji and accented text, as a real export mixes them.
std::string largest_sheet_text(std::uint32_t row, std::uint32_t column)
{
    const std::string r = std::to_string(row);
    if (row == 0) {
        return "列" + std::to_string(column) + " 照度 (lx)";
    }
    switch (column % 7) {
    case 0: return r;
    case 1: return "r" + r + "c" + std::to_string(column);
    case 2: return std::to_string((row * 37 + column) % 1000) + ".5";
    case 3: return row % 3 == 0 ? "无频闪" : "有频闪";
    case 4: return "记录" + r;
    case 5: return row % 100 == 0 ? EMOJI + " " + r : "é" + std::to_string(row % 50);
    default: return std::string(30 + row % 10, 'x') + "㎡";
    }
}

void save_largest_sheet(const std::filesystem::path& file)
{
    Workbook book;
    Sheet& sheet = book.add_sheet("Sheet1");
    for (std::uint32_t row = 0; row < MAX_ROWS; ++row) {
        for (std::uint32_t column = 0; column < LARGEST_SHEET_COLUMNS; ++column) {
            sheet.write(row, column, largest_sheet_text(row, column));
        }
    }
    book.save(file);
}

std::string repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::vector<SheetReading> Fixture::expected() const
{
    std::vector<std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>> cells(sheet_names.size());
    for (const CellWrite& write : writes) {
        if (write.text.empty()) {
            cells[write.sheet].erase({write.row, write.column});
        } else {
            cells[write.sheet][{write.row, write.column}] = write.text;
        }
    }
    std::vector<SheetReading> sheets;
    for (std::size_t s = 0; s < sheet_names.size(); ++s) {
        SheetReading sheet{sheet_names[s], {}};
        for (const auto& [position, text] : cells[s]) {
            sheet.cells.push_back({position.first, position.second, text});
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

void Fixture::save(const std::filesystem::path& file) const
{
    Workbook book;
    std::vector<Sheet*> sheets;
    for (const std::string& sheet_name : sheet_names) {
        sheets.push_back(&book.add_sheet(sheet_name));
    }
    for (const CellWrite& write : writes) {
        sheets[write.sheet]->write(write.row, write.column, write.text);
    }
    book.save(file);
}

void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.name; }

std::vector<Fixture> all_fixtures()
{
    return {texts(), one_cell(), corner_cells(), long_strings(), repeated_strings(), several_sheets()};
}

Fixture fixture_named(const std::string& name)
{
    for (Fixture& fixture : all_fixtures()) {
        if (fixture.name == name) {
            return std::move(fixture);
        }
    }
    throw std::invalid_argument("no fixture named " + name);
}

} // namespace vx::xls::test
