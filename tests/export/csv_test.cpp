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
    const SampleTable sheet = sample_sheet();
    write_csv(sheet, folder / "records.csv");
    const Reading reading = read_back(Reader::python_csv, folder / "records.csv");

    EXPECT_EQ(reading.rows, static_cast<int>(sheet.rows() + 1));
    EXPECT_EQ(reading.columns, static_cast<int>(sheet.column_count()));
    for (std::size_t c = 0; c < sheet.column_count(); ++c) {
        EXPECT_EQ(reading.cells.at({0, static_cast<int>(c)}).text, sheet.columns()[c].sheet_title);
    }
    for (std::size_t r = 0; r < sheet.rows(); ++r) {
        for (std::size_t c = 0; c < sheet.column_count(); ++c) {
            // The one name a spreadsheet would take for a formula is written as text.
            const std::string& shown = sheet.cells[r][c].shown;
            const std::string expected = shown == "=1+2" ? "'=1+2" : shown;
            EXPECT_EQ(reading.cells.at({static_cast<int>(r + 1), static_cast<int>(c)}).text, expected)
                << "row " << r + 1 << " column " << c;
        }
    }
}

TEST(Csv, fileIsUtf8WithByteOrderMarkCommasAndCrlfLineEnds)
{
    ScratchFolder folder("csv-bytes");
    const SampleTable sheet({sample_column("名称", std::nullopt), sample_column("照度 (lx)", 2)},
                            {{text_cell("a"), number_cell(1.5, "1.50", 1.5)},
                             {text_cell(""), sentinel_cell(protocol::Sentinel::NoData, "----")}});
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
    using records::Cell;
    const struct {
        Cell cell;
        std::optional<int> decimals;
        const char* written;
    } cases[] = {
        {Cell::of_text("=1+1"), {}, "'=1+1"},
        {Cell::of_text("=NOW()"), {}, "'=NOW()"},
        {Cell::of_text("+SUM(A1:A9)"), {}, "'+SUM(A1:A9)"},
        {Cell::of_text("-2+3"), {}, "'-2+3"},
        {Cell::of_text("@cmd"), {}, "'@cmd"},
        {Cell::of_text("\tlamp"), {}, "'\tlamp"},
        {Cell::of_text("\rlamp"), {}, "'\rlamp"},
        {Cell::of_text("lamp=1"), {}, "lamp=1"},
        {Cell::of_text("Warm LED"), {}, "Warm LED"},
        {Cell::of_text(""), {}, ""},
        {Cell::of_text("-12.5"), {}, "-12.5"}, // a text that reads as a number
        {Cell::of_text("-inf"), {}, "-inf"},
        {Cell::of(protocol::Value(protocol::Sentinel::NoData)), 1, "----"}, // the mark for no value
        {Cell::of_number(-42.125), 2, "-42.12"},
        {Cell::of_number(-0.0), 1, "-0.0"},
    };
    for (const auto& c : cases) {
        const records::TableColumn column = sample_column("x", c.decimals);
        std::string written;
        append_csv_cell_text(written, c.cell, column, records::Language::English);
        EXPECT_EQ(written, c.written) << c.written;
    }
    ScratchFolder folder("csv-formula");
    SampleTable sheet({sample_column("名称", std::nullopt)}, {{text_cell("=1+1,2")}, {text_cell("\r=A1")}});
    write_csv(sheet, folder / "f.csv");
    EXPECT_EQ(bytes_of(folder / "f.csv"), "\xEF\xBB\xBF名称\r\n\"'=1+1,2\"\r\n\"'\r=A1\"\r\n");
}

} // namespace
} // namespace vx::exports::test
