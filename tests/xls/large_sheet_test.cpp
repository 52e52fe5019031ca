// The largest sheet the program can export: 65,536 rows (header included) by 35 columns of
// text. Its workbook needs more FAT sectors than the compound-file header lists, so the file
// must carry DIFAT sectors; both readers must still find every cell.
#include "readback.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace vx::xls::test {
namespace {

constexpr std::uint32_t COLUMNS = 35;
// 109 FAT sectors, each describing 128 sectors of 512 bytes: beyond this the header is not enough.
constexpr std::uintmax_t HEADER_FAT_REACH = 109ull * 128 * 512;

// Unique texts, repeated values, Chinese, emoji and accented text, as a real export mixes them.
std::string cell_text(std::uint32_t row, std::uint32_t column)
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
    case 5: return row % 100 == 0 ? "\xF0\x9F\x98\x80 " + r : "é" + std::to_string(row % 50);
    default: return std::string(30 + row % 10, 'x') + "㎡";
    }
}

TEST(LargeSheet, everyCellOfTheFullestSheetReadsBackInBothReaders)
{
    ScratchFolder folder("large");
    const auto file = folder / "large.xls";
    {
        Workbook book;
        Sheet& sheet = book.add_sheet("Sheet1");
        for (std::uint32_t row = 0; row < MAX_ROWS; ++row) {
            for (std::uint32_t column = 0; column < COLUMNS; ++column) {
                sheet.write(row, column, cell_text(row, column));
            }
        }
        EXPECT_THROW(sheet.write(MAX_ROWS, 0, "one row too many"), XlsError);
        book.save(file);
    }
    ASSERT_GT(std::filesystem::file_size(file), HEADER_FAT_REACH) << "the file should need DIFAT sectors";

    for (Reader reader : {Reader::xlrd, Reader::gnumeric}) {
        const BookReading read = read_back(reader, file);
        ASSERT_EQ(read.sheets.size(), 1u) << reader_name(reader);
        const auto& cells = read.sheets[0].cells;
        ASSERT_EQ(cells.size(), std::size_t{MAX_ROWS} * COLUMNS) << reader_name(reader);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto row = static_cast<std::uint32_t>(i / COLUMNS);
            const auto column = static_cast<std::uint32_t>(i % COLUMNS);
            ASSERT_EQ(cells[i], (CellText{row, column, cell_text(row, column)})) << reader_name(reader);
        }
        if (reader == Reader::xlrd) {
            EXPECT_EQ(read.sst_total, MAX_ROWS * COLUMNS);
        }
    }
}

} // namespace
} // namespace vx::xls::test
