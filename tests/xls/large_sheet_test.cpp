// The largest sheet the program can export: 65,536 rows (header included) by 35 columns of
// text. Its workbook needs more FAT sectors than the compound-file header lists, so the file
// must carry DIFAT sectors; both readers must still find every cell.
#include "fixtures.h"
#include "readback.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::xls::test {
namespace {

// 109 FAT sectors, each describing 128 sectors of 512 bytes: beyond this the header is not enough.
constexpr std::uintmax_t HEADER_FAT_REACH = 109ull * 128 * 512;

TEST(LargeSheet, everyCellOfTheFullestSheetReadsBackInBothReaders)
{
    ScratchFolder folder("large");
    const auto file = folder / "large.xls";
    save_largest_sheet(file);
    ASSERT_GT(std::filesystem::file_size(file), HEADER_FAT_REACH) << "the file should need DIFAT sectors";

    for (Reader reader : {Reader::xlrd, Reader::gnumeric}) {
        const BookReading read = read_back(reader, file);
        ASSERT_EQ(read.sheets.size(), 1u) << reader_name(reader);
        const auto& cells = read.sheets[0].cells;
        ASSERT_EQ(cells.size(), std::size_t{MAX_ROWS} * LARGEST_SHEET_COLUMNS) << reader_name(reader);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto row = static_cast<std::uint32_t>(i / LARGEST_SHEET_COLUMNS);
            const auto column = static_cast<std::uint32_t>(i % LARGEST_SHEET_COLUMNS);
            ASSERT_EQ(cells[i], (CellText{row, column, largest_sheet_text(row, column)})) << reader_name(reader);
        }
        if (reader == Reader::xlrd) {
            EXPECT_EQ(read.sst_total, MAX_ROWS * LARGEST_SHEET_COLUMNS);
        }
    }
}

// The writer keeps cells in chunks of 65,536; a sheet written column by column, with cells
// written twice and cleared, must be put back in row order across chunk boundaries.
TEST(LargeSheet, aSheetWrittenColumnByColumnReadsBackInRowOrderWithTheLastWriteWinning)
{
    constexpr std::uint32_t ROWS = 3000;
    constexpr std::uint32_t COLUMNS = 30; // 90,000 cells: more than one chunk, twice over
    auto text = [](std::uint32_t row, std::uint32_t column) {
        return "r" + std::to_string(row) + "c" + std::to_string(column);
    };
    ScratchFolder folder("column-order");
    const auto file = folder / "columns.xls";
    Workbook book;
    Sheet& sheet = book.add_sheet("Sheet1");
    for (std::uint32_t column = COLUMNS; column-- > 0;) {
        for (std::uint32_t row = 0; row < ROWS; ++row) {
            sheet.write(row, column, row % 1000 == 7 ? "first" : text(row, column));
        }
    }
    for (std::uint32_t row = 7; row < ROWS; row += 1000) {
        for (std::uint32_t column = 0; column < COLUMNS; ++column) {
            sheet.write(row, column, column == 3 ? std::string() : text(row, column));
        }
    }
    book.save(file);

    const BookReading read = read_back(Reader::xlrd, file);
    ASSERT_EQ(read.sheets.size(), 1u);
    std::vector<CellText> expected;
    for (std::uint32_t row = 0; row < ROWS; ++row) {
        for (std::uint32_t column = 0; column < COLUMNS; ++column) {
            if (!(row % 1000 == 7 && column == 3)) {
                expected.push_back({row, column, text(row, column)});
            }
        }
    }
    ASSERT_EQ(read.sheets[0].cells.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(read.sheets[0].cells[i], expected[i]);
    }
}

} // namespace
} // namespace vx::xls::test
