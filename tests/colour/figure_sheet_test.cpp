#include "colour/figure_sheet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vx;
using namespace vx::colour;
using records::Language;

TEST(FigureSheet, HeadingsMarkEstimatesAndCarryUnitsInEachLanguage)
{
    const auto english = figure_headings(Language::English);
    const auto chinese = figure_headings(Language::Chinese);
    ASSERT_EQ(english.size(), FIGURE_COUNT + 1);
    ASSERT_EQ(chinese.size(), FIGURE_COUNT + 1);
    EXPECT_EQ(english[4], "≈ CCT (K)");
    EXPECT_EQ(chinese[4], "≈ 相关色温 (K)");
    EXPECT_EQ(english[6], "Peak wavelength (nm)");
    EXPECT_EQ(english[0], "≈ x");
    EXPECT_EQ(english.back(), "Narrow lines");
    EXPECT_EQ(chinese.back(), "窄谱线");
}

TEST(FigureSheet, CellsHoldNumbersWithTheirDecimalsAndADashWhereThereIsNoFigure)
{
    records::Sheet sheet{{"NO"}, {{{"1", 1.0, 0}}, {{"2", 2.0, 0}}}};
    const std::vector<SpectrumMetrics> metrics = {spectrum_metrics(std::vector<double>(31, 1.0), 100.0),
                                                  spectrum_metrics(std::vector<double>(31, 0.0))};
    append_figure_columns(sheet, metrics, Language::English);
    ASSERT_EQ(sheet.header.size(), 1 + FIGURE_COUNT + 1);
    ASSERT_EQ(sheet.rows[0].size(), sheet.header.size());
    ASSERT_EQ(sheet.rows[1].size(), sheet.header.size());

    const records::SheetCell& x = sheet.rows[0][1];
    EXPECT_EQ(x.text, "0.3333");
    ASSERT_TRUE(x.number);
    EXPECT_NEAR(*x.number, 1.0 / 3.0, 0.0002);
    EXPECT_EQ(x.decimals, 4);
    EXPECT_EQ(sheet.rows[0][8].text, "27.3") << "blue share in percent";
    EXPECT_EQ(sheet.rows[0].back().text, "No");
    for (std::size_t c = 1; c + 1 < sheet.rows[1].size(); ++c) {
        EXPECT_EQ(sheet.rows[1][c].text, "—") << sheet.header[c];
        EXPECT_FALSE(sheet.rows[1][c].number) << sheet.header[c];
    }

    records::Sheet mismatched{{"NO"}, {{{"1", 1.0, 0}}}};
    EXPECT_THROW(append_figure_columns(mismatched, {}, Language::English), std::invalid_argument);
}
