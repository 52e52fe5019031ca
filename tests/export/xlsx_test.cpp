// .xlsx files read back by openpyxl, gnumeric and (where installed) LibreOffice.
#include "export/old_scratch_folders.h"
#include "export/xlsx_writer.h"

#include "export_readback.h"
#include "readback.h"
#include "sample_sheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vx::exports::test {
namespace {

using xls::test::ScratchFolder;

// What a spreadsheet should hold at (row, column) of the file for a table cell: the shown value
// as a number where the table shows a finite number, else the text; nothing for empty text.
// Both come from the sample's own list, not from the table's text.
struct Expected {
    bool present = false;
    bool is_number = false;
    double number = 0;
    std::string text;
};

Expected expected_for(const SampleCell& cell)
{
    Expected e;
    e.present = !cell.shown.empty();
    e.text = cell.shown;
    if (cell.shown_number) {
        e.is_number = true;
        e.number = *cell.shown_number;
    }
    return e;
}

class XlsxReadBack : public ::testing::TestWithParam<Reader> {};

TEST_P(XlsxReadBack, everyCellHoldsTheTablesNumberOrText)
{
    ScratchFolder folder("xlsx-cells");
    const SampleTable sheet = sample_sheet();
    write_xlsx(sheet, folder / "records.xlsx");
    const Reading reading = read_back(GetParam(), folder / "records.xlsx");

    std::size_t expected_cells = 0;
    for (std::size_t c = 0; c < sheet.column_count(); ++c) {
        const ReadCell& title = reading.cells.at({0, static_cast<int>(c)});
        EXPECT_FALSE(title.is_number);
        EXPECT_EQ(title.text, sheet.columns()[c].sheet_title);
        ++expected_cells;
    }
    for (std::size_t r = 0; r < sheet.rows(); ++r) {
        for (std::size_t c = 0; c < sheet.column_count(); ++c) {
            const Expected e = expected_for(sheet.cells[r][c]);
            const Position at{static_cast<int>(r + 1), static_cast<int>(c)};
            SCOPED_TRACE("row " + std::to_string(at.first) + " column " + std::to_string(c) + ": " + e.text);
            if (!e.present) {
                EXPECT_EQ(reading.cells.count(at), 0u);
                continue;
            }
            ++expected_cells;
            ASSERT_EQ(reading.cells.count(at), 1u);
            const ReadCell& cell = reading.cells.at(at);
            ASSERT_EQ(cell.is_number, e.is_number);
            if (e.is_number) {
                EXPECT_EQ(cell.number, e.number);
            } else {
                EXPECT_EQ(cell.text, e.text);
            }
        }
    }
    EXPECT_EQ(reading.cells.size(), expected_cells);
}

INSTANTIATE_TEST_SUITE_P(Readers, XlsxReadBack, ::testing::Values(Reader::openpyxl, Reader::gnumeric),
                         [](const auto& info) { return reader_name(info.param); });

class XlsxShownText : public ::testing::TestWithParam<Reader> {};

TEST_P(XlsxShownText, theSpreadsheetShowsTheDigitsOfTheTable)
{
    ScratchFolder folder("xlsx-shown");
    const SampleTable sheet = sample_sheet();
    write_xlsx(sheet, folder / "records.xlsx");
    const Reading reading = read_back(GetParam(), folder / "records.xlsx");

    for (std::size_t c = 0; c < sheet.column_count(); ++c) {
        EXPECT_EQ(reading.shown.at({0, static_cast<int>(c)}), sheet.columns()[c].sheet_title);
    }
    for (std::size_t r = 0; r < sheet.rows(); ++r) {
        for (std::size_t c = 0; c < sheet.column_count(); ++c) {
            const std::string& text = sheet.cells[r][c].shown;
            const Position at{static_cast<int>(r + 1), static_cast<int>(c)};
            const auto shown = reading.shown.find(at);
            EXPECT_EQ(shown == reading.shown.end() ? std::string() : shown->second, text)
                << "row " << at.first << " column " << c;
        }
    }
}

// LibreOffice is large and not on every build machine; where it is, it reads too.
std::vector<Reader> showing_readers()
{
    std::vector<Reader> readers{Reader::gnumeric};
    if (reader_available(Reader::libreoffice)) {
        readers.push_back(Reader::libreoffice);
    }
    return readers;
}

INSTANTIATE_TEST_SUITE_P(Readers, XlsxShownText, ::testing::ValuesIn(showing_readers()),
                         [](const auto& info) { return reader_name(info.param); });

// A stored .xlsx text as the format defines it (ECMA-376, ST_Xstring), which Excel applies:
// each "_xHHHH_" is the character U+HHHH.
std::string decoded_xstring(const std::string& stored)
{
    std::string out;
    for (std::size_t i = 0; i < stored.size();) {
        const bool escape = i + 7 <= stored.size() && stored.compare(i, 2, "_x") == 0 && stored[i + 6] == '_' &&
                            stored.find_first_not_of("0123456789abcdefABCDEF", i + 2) == i + 6;
        if (!escape) {
            out.push_back(stored[i++]);
            continue;
        }
        const auto code = static_cast<char32_t>(std::stoul(stored.substr(i + 2, 4), nullptr, 16));
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out += {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            out += {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (code & 0x3F))};
        }
        i += 7;
    }
    return out;
}

// Names are data: one that holds what the format uses as an escape is stored so that a reader
// applying the format's rule (Excel) reads it as typed, not as the escaped character ("A" for
// "_x0041_"). openpyxl and gnumeric hand over an inline text as stored, without the rule, so
// the rule is applied to what they read.
TEST_P(XlsxReadBack, aTextHoldingTheFormatsOwnEscapeReadsBackUnchanged)
{
    const std::vector<std::string> names{
        "_x0041_", "_x005F_", "_x00e9_ and _X0041_", "a_x4E2D_b_x0041_", "__x0041__", "_x0041", "_x004G_", "_x_",
        "plain",
    };
    ScratchFolder folder("xlsx-escape");
    std::vector<std::vector<SampleCell>> rows;
    for (const std::string& name : names) {
        rows.push_back({text_cell(name)});
    }
    const SampleTable sheet({sample_column("名称 _x0042_", std::nullopt)}, std::move(rows));
    write_xlsx(sheet, folder / "names.xlsx");
    const Reading reading = read_back(GetParam(), folder / "names.xlsx");
    EXPECT_EQ(decoded_xstring(reading.cells.at({0, 0}).text), "名称 _x0042_");
    for (std::size_t r = 0; r < names.size(); ++r) {
        EXPECT_EQ(decoded_xstring(reading.cells.at({static_cast<int>(r + 1), 0}).text), names[r]);
    }
    EXPECT_EQ(reading.cells.at({1, 0}).text, "_x005F_x0041_") << "stored with its underscore escaped";
}

TEST(XlsxLayout, numbersCarryTheDecimalsOfTheirColumnAsNumberFormat)
{
    ScratchFolder folder("xlsx-formats");
    write_xlsx(sample_sheet(), folder / "records.xlsx");
    const Reading reading = read_back(Reader::openpyxl, folder / "records.xlsx");
    // Row 1 of the table: 0, 0, 2, 1, 4 and 2 decimals.
    const char* formats[] = {"0", "0", "0.00", "0.0", "0.0000", "0.00"};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(reading.cells.at({1, c}).format, formats[c - 1]) << "column " << c;
    }
}

TEST(XlsxLayout, headerRowIsBoldAndFrozenAndColumnsFitTheirWidestText)
{
    ScratchFolder folder("xlsx-layout");
    const SampleTable sheet = sample_sheet();
    write_xlsx(sheet, folder / "records.xlsx");
    const Reading reading = read_back(Reader::openpyxl, folder / "records.xlsx");

    EXPECT_EQ(reading.freeze, "A2");
    for (int c = 0; c < static_cast<int>(sheet.column_count()); ++c) {
        EXPECT_EQ(reading.bold.count({0, c}), 1u) << "column " << c;
    }
    for (const Position& at : reading.bold) {
        EXPECT_EQ(at.first, 0) << "only the header is bold";
    }
    // "闪烁频率 (Hz)" shows 13 digit widths wide; "123456792.00" needs 12; a short column has
    // room for its title at least.
    EXPECT_GE(reading.widths.at(3), 13);
    EXPECT_GE(reading.widths.at(6), 12);
    EXPECT_LT(reading.widths.at(1), 20);
}

TEST(XlsxSize, aSheetOfMoreRowsThanAnXlsSheetHoldsIsWrittenWhole)
{
    ScratchFolder folder("xlsx-long");
    const std::size_t rows = 70000;
    write_xlsx(long_sheet(rows), folder / "long.xlsx");
    const Reading reading = read_back(Reader::openpyxl_streaming, folder / "long.xlsx");

    EXPECT_EQ(reading.rows, static_cast<int>(rows + 1));
    EXPECT_EQ(reading.cells.size(), (rows + 1) * 3);
    EXPECT_EQ(reading.cells.at({static_cast<int>(rows), 0}).text, "R69999");
    EXPECT_EQ(reading.cells.at({static_cast<int>(rows), 1}).number, 69999.0);
    EXPECT_EQ(reading.cells.at({static_cast<int>(rows), 2}).number, 999.5);
}

} // namespace
} // namespace vx::exports::test

namespace vx::exports::test {
namespace {

// Folders that earlier releases left in the temporary folder go with the next .xlsx save:
// only this user's, only by their exact name, only when no longer young, never through a link.
TEST(XlsxOldScratchFolders, onlyTheUsersOwnOldFoldersOfThatNameGo)
{
    namespace fs = std::filesystem;
    ScratchFolder folder("xlsx-old-scratch");
    const auto make = [&](const std::string& name, bool old) {
        fs::create_directories(folder / name / "inner");
        std::ofstream(folder / name / "inner" / "book.xlsx") << "records";
        if (old) {
            fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours{3});
        }
    };
    make("vantrollix-123456789012", true);
    make("vantrollix-42", false);
    make("vantrollix-notdigits", true);
    make("kept", true);
    fs::create_directory_symlink(folder / "kept", folder / "vantrollix-7");

    remove_old_scratch_folders(folder.path());

    EXPECT_FALSE(fs::exists(folder / "vantrollix-123456789012"));
    EXPECT_TRUE(fs::exists(folder / "vantrollix-42")) << "a young one may still be written";
    EXPECT_TRUE(fs::exists(folder / "vantrollix-notdigits"));
    EXPECT_TRUE(fs::is_symlink(folder / "vantrollix-7"));
    EXPECT_TRUE(fs::exists(folder / "kept" / "inner" / "book.xlsx")) << "a link is not followed";
}

} // namespace
} // namespace vx::exports::test
