// CSV files read back by Python's csv module, and their bytes.
#include "export/csv_writer.h"

#include "export_readback.h"
#include "readback.h"
#include "sample_sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vx::exports::test {
namespace {

using xls::test::ScratchFolder;

std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Csv, everyFieldReadsBackByPythonsCsvModuleAsTheTableShowsIt)
{
    ScratchFolder folder("csv-cells");
    const records::Sheet sheet = sample_sheet();
    write_csv(sheet, folder / "records.csv");
    const Reading reading = read_back(Reader::python_csv, folder / "records.csv");

    EXPECT_EQ(reading.rows, static_cast<int>(sheet.rows.size() + 1));
    EXPECT_EQ(reading.columns, static_cast<int>(sheet.header.size()));
    for (std::size_t c = 0; c < sheet.header.size(); ++c) {
        EXPECT_EQ(reading.cells.at({0, static_cast<int>(c)}).text, sheet.header[c]);
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            // The one name a spreadsheet would take for a formula is written as text.
            const std::string expected = sheet.rows[r][c].text == "=1+2" ? "'=1+2" : sheet.rows[r][c].text;
            EXPECT_EQ(reading.cells.at({static_cast<int>(r + 1), static_cast<int>(c)}).text, expected)
                << "row " << r + 1 << " column " << c;
        }
    }
}

TEST(Csv, fileIsUtf8WithByteOrderMarkCommasAndCrlfLineEnds)
{
    ScratchFolder folder("csv-bytes");
    records::Sheet sheet;
    sheet.header = {"名称", "照度 (lx)"};
    sheet.rows = {{text_cell("a"), number_cell("1.50", 1.5, 2)}, {text_cell(""), text_cell("----")}};
    write_csv(sheet, folder / "t.csv");
    EXPECT_EQ(bytes_of(folder / "t.csv"), "\xEF\xBB\xBF名称,照度 (lx)\r\na,1.50\r\n,----\r\n");
}

TEST(Csv, fieldsAreQuotedOnlyWhereRfc4180NeedsIt)
{
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" spaced ", " spaced "},
        {"无频闪", "无频闪"},
    };
    for (const auto& c : cases) {
        std::string line;
        append_csv_field(line, c.text);
        EXPECT_EQ(line, c.field) << c.text;
    }
}

} // namespace
} // namespace vx::exports::test

namespace vx::exports::test {
namespace {

TEST(Csv, aTextASpreadsheetWouldTakeForAFormulaGetsALeadingQuoteANumberNever)
{
    const struct {
        records::SheetCell cell;
        const char* written;
    } cases[] = {
        {text_cell("=1+1"), "'=1+1"},
        {text_cell("=NOW()"), "'=NOW()"},
        {text_cell("+SUM(A1:A9)"), "'+SUM(A1:A9)"},
        {text_cell("-2+3"), "'-2+3"},
        {text_cell("@cmd"), "'@cmd"},
        {text_cell("\tlamp"), "'\tlamp"},
        {text_cell("\rlamp"), "'\rlamp"},
        {text_cell("lamp=1"), "lamp=1"},
        {text_cell("Warm LED"), "Warm LED"},
        {text_cell(""), ""},
        {text_cell("----"), "----"},             // the table's mark for no value
        {text_cell("-12.5"), "-12.5"},           // a number without its unit's decimals
        {text_cell("-inf"), "-inf"},
        {number_cell("-42.12", -42.125, 2), "-42.12"},
        {number_cell("+7", 7.0, 0), "+7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csv_cell_text(c.cell), c.written) << c.cell.text;
    }
    ScratchFolder folder("csv-formula");
    records::Sheet sheet;
    sheet.header = {"名称"};
    sheet.rows = {{text_cell("=1+1,2")}, {text_cell("\r=A1")}};
    write_csv(sheet, folder / "f.csv");
    EXPECT_EQ(bytes_of(folder / "f.csv"), "\xEF\xBB\xBF名称\r\n\"'=1+1,2\"\r\n\"'\r=A1\"\r\n");
}

} // namespace
} // namespace vx::exports::test
