// Runs on Linux after the Windows tests: the workbooks they saved under Windows must be byte
// for byte the ones this build saves, and xlrd must find every written cell in them.
#include "fixtures.h"
#include "readback.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vx::xls::test {
namespace {

namespace fs = std::filesystem;

const fs::path FROM_WINDOWS = fs::path(VX_WINDOWS_WORKBOOK_DIR) / "导出 数据";

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FromWindows : public testing::TestWithParam<Fixture> {
protected:
    void SetUp() override
    {
        if (!fs::is_directory(FROM_WINDOWS)) {
            GTEST_SKIP() << "no workbooks from the Windows tests in " << FROM_WINDOWS << " (Wine missing?)";
        }
    }
};

TEST_P(FromWindows, workbookIsTheOneLinuxWritesAndReadsBackWithEveryCell)
{
    const Fixture& fixture = GetParam();
    const fs::path windows_file = FROM_WINDOWS / (fixture.name + ".xls");
    ASSERT_TRUE(fs::is_regular_file(windows_file)) << windows_file;
    ScratchFolder folder("from-windows");
    fixture.save(folder / "linux.xls");

    EXPECT_TRUE(bytes_of(windows_file) == bytes_of(folder / "linux.xls")) << "the two workbooks differ";
    const BookReading book = read_back(Reader::xlrd, windows_file);
    const auto expected = fixture.expected();
    ASSERT_EQ(book.sheets.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(book.sheets[s].name, expected[s].name);
        EXPECT_TRUE(book.sheets[s].cells == expected[s].cells) << "cells of sheet " << expected[s].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FromWindows, testing::ValuesIn(all_fixtures()),
                         [](const auto& info) { return info.param.name; });

TEST(FromWindows, largestSheetIsTheOneLinuxWrites)
{
    const fs::path windows_file = FROM_WINDOWS / "largest sheet.xls";
    if (!fs::is_directory(FROM_WINDOWS)) {
        GTEST_SKIP() << "no workbooks from the Windows tests (Wine missing?)";
    }
    ScratchFolder folder("from-windows-largest");
    save_largest_sheet(folder / "linux.xls");
    EXPECT_TRUE(bytes_of(windows_file) == bytes_of(folder / "linux.xls")) << "the two workbooks differ";
}

} // namespace
} // namespace vx::xls::test
