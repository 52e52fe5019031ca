// The largest sheet the program can export: 65,536 rows (header included) by 35 columns of
// text. Its workbook needs more FAT sectors than the compound-file header lists, so the file
// must carry DIFAT sectors; both readers must still find every cell.
#include "fixtures.h"
#include "readback.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vx::xls::test
