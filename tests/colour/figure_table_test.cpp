#include "colour/figure_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace vx;
using namespace vx::colour;
using records::Language;

namespace {
std::vector<std::string> titles(const records::RecordTable& table)
{
    std::vector<std::string> out;
    for (const records::TableColumn& column : table.columns())
        out.push_back(column.title);
    return out;
}
} // namespace

TEST(FigureTable, TitlesMarkEstimatesAndCarryUnitsInEachLanguage)
{
    const auto english = titles(FiguresTable({}, Language::English));
    const auto chinese = titles(FiguresTable({}, Language::Chinese, FiguresTable::Note::with));
    ASSERT_EQ(english.size(), FIGURE_COUNT + 1);
    ASSERT_EQ(chinese.size(), FIGURE_COUNT + 2);
    EXPECT_EQ(english[4], "≈ CCT (K)");
    EXPECT_EQ(chinese[4], "≈ 相关色温 (K)");
    EXPECT_EQ(english[6], "Peak wavelength (nm)");
    EXPECT_EQ(english[0], "≈ x");
    EXPECT_EQ(english.back(), "Narrow lines");
    EXPECT_EQ(chinese[FIGURE_COUNT], "窄谱线");
    EXPECT_EQ(chinese.back(), records::text(&records::Texts::estimate_note, Language::Chinese));
}

TEST(FigureTable, CellsHoldNumbersWithTheirDecimalsNothingWhereThereIsNoFigureAndTheSentinelThatKeptThem)
{
    const FiguresTable table({{spectrum_metrics(std::vector<double>(31, 1.0), 100.0), std::nullopt},
                              {spectrum_metrics(std::vector<double>(31, 0.0)), std::nullopt},
                              {{}, protocol::Sentinel::HasFlash}},
                             Language::English);
    ASSERT_EQ(table.rows(), 3u);
    EXPECT_EQ(table.text(0, 0), "0.3333");
    ASSERT_TRUE(table.number(0, 0));
    EXPECT_EQ(*table.number(0, 0), 0.3333) << "the number as its text reads";
    EXPECT_EQ(table.columns()[0].decimals, 4);
    EXPECT_EQ(table.text(0, 7), "27.3") << "blue share in percent";
    EXPECT_EQ(table.text(0, FiguresTable::NARROW_LINES_COLUMN), "No");
    for (std::size_t c = 0; c < FIGURE_COUNT; ++c) {
        EXPECT_EQ(table.text(1, c), "") << table.columns()[c].title;
        EXPECT_FALSE(table.number(1, c)) << table.columns()[c].title;
        EXPECT_EQ(table.cell(2, c).kind, records::CellKind::sentinel);
        EXPECT_EQ(table.text(2, c), "") << "a spectrum that misses a point has no figure";
    }
}
