// Every fixture workbook is written, then read back by readers we did not write; each must
// find exactly the cells that were written.
#include "fixtures.h"
#include "readback.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vx::xls::test {
namespace {

// Compares cell by cell so a failure names the first cell that differs, not two huge lists.
void expect_same_sheets(const std::vector<SheetReading>& expected, const std::vector<SheetReading>& actual)
{
    ASSERT_EQ(expected.size(), actual.size()) << "number of sheets";
    for (std::size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(expected[s].name, actual[s].name);
        const auto& want = expected[s].cells;
        const auto& got = actual[s].cells;
        EXPECT_EQ(want.size(), got.size()) << "cells in sheet " << expected[s].name;
        for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
            ASSERT_EQ(std::tie(want[i].row, want[i].column), std::tie(got[i].row, got[i].column))
                << "cell " << i << " of sheet " << expected[s].name;
            ASSERT_EQ(want[i].text, got[i].text) << "at (" << want[i].row << ", " << want[i].column << ")";
        }
    }
}

class RoundTrip : public testing::TestWithParam<std::tuple<Fixture, Reader>> {};

TEST_P(RoundTrip, readerFindsEveryWrittenCellAndNothingElse)
{
    const auto& [fixture, reader] = GetParam();
    ScratchFolder folder("round-trip");
    const auto file = folder / (fixture.name + ".xls");
    fixture.save(file);

    const BookReading book = read_back(reader, file);

    expect_same_sheets(fixture.expected(), book.sheets);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         testing::Combine(testing::ValuesIn(all_fixtures()),
                                          testing::Values(Reader::xlrd, Reader::gnumeric)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" + reader_name(std::get<1>(info.param));
                         });

TEST(SharedStrings, countReferencesAndDistinctTextsSeparately)
{
    const Fixture fixture = fixture_named("repeated_strings");
    ScratchFolder folder("sst");
    const auto file = folder / "repeated.xls";
    fixture.save(file);

    const BookReading book = read_back(Reader::xlrd, file);

    EXPECT_EQ(book.sst_total, 6000u);
    EXPECT_EQ(book.sst_unique, 4u);
}

TEST(SharedStrings, storeALongTextOnceHoweverOftenItIsWritten)
{
    const Fixture fixture = fixture_named("long_strings");
    ScratchFolder folder("sst-long");
    const auto file = folder / "long.xls";
    fixture.save(file);

    const BookReading book = read_back(Reader::xlrd, file);

    EXPECT_EQ(book.sst_total, 36u);
    EXPECT_EQ(book.sst_unique, 24u); // 12 long texts and the 12 row numbers
}

} // namespace
} // namespace vx::xls::test
