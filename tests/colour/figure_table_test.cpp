#include "colour/figure_table.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(FigureTable, TitlesMarkEstimatesFollowThemWithTheirSpreadAndCarryUnitsInEachLanguage)
{
    const FiguresTable table({}, Language::English);
    const auto english = titles(table);
    const auto chinese = titles(FiguresTable({}, Language::Chinese, FiguresTable::Note::with));
    ASSERT_EQ(english.size(), FiguresTable::peak_at_edge_column() + 1);
    ASSERT_EQ(chinese.size(), english.size() + 1);
    const std::size_t cct = FiguresTable::figure_column(Figure::cct);
    EXPECT_EQ(english[cct], "≈ CCT (K)");
    EXPECT_EQ(english[cct + 1], "± CCT (K)");
    EXPECT_EQ(table.columns()[cct + 1].key, "cct_k_spread");
    EXPECT_EQ(FiguresTable::spread_column(Figure::cct), cct + 1);
    EXPECT_EQ(chinese[cct], "≈ 相关色温 (K)");
    EXPECT_EQ(english[0], "≈ x");
    EXPECT_EQ(english[1], "± x");
    EXPECT_EQ(english[FiguresTable::figure_column(Figure::peak_wavelength)], "Peak wavelength (nm)");
    EXPECT_FALSE(FiguresTable::spread_column(Figure::peak_wavelength)) << "an exact figure has no spread";
    EXPECT_FALSE(FiguresTable::spread_column(Figure::ppfd));
    EXPECT_EQ(english[FiguresTable::figure_column(Figure::ypfd)], "≥ YPFD (µmol/m²/s)");
    EXPECT_EQ(std::count_if(english.begin(), english.end(), [](const std::string& t) { return t.starts_with("±"); }),
              std::count_if(figure_catalogue().begin(), figure_catalogue().end(),
                            [](const FigureInfo& info) { return info.certainty == Certainty::estimate; }));
    EXPECT_EQ(english[FiguresTable::narrow_lines_column()], "Narrow lines");
    EXPECT_EQ(chinese[FiguresTable::narrow_lines_column()], "窄谱线");
    EXPECT_EQ(english.back(), "Peak at the range edge");
    EXPECT_EQ(chinese.back(), records::text(&records::Texts::estimate_note, Language::Chinese));
    EXPECT_EQ(table.columns()[cct].certainty, "estimate");
    EXPECT_EQ(table.columns()[FiguresTable::figure_column(Figure::epar)].certainty, "needs_wider_range");
}

TEST(FigureTable, CellsHoldNumbersWithTheirDecimalsNothingWhereThereIsNoFigureAndTheSentinelThatKeptThem)
{
    const FiguresTable table({{spectrum_metrics(std::vector<double>(31, 1.0), SpectrumContext::lit_at(100.0)), std::nullopt},
                              {spectrum_metrics(std::vector<double>(31, 0.0)), std::nullopt},
                              {{}, protocol::Sentinel::HasFlash}},
                             Language::English);
    ASSERT_EQ(table.rows(), 3u);
    EXPECT_EQ(table.text(0, 0), "0.3333");
    ASSERT_TRUE(table.number(0, 0));
    EXPECT_EQ(*table.number(0, 0), 0.3333) << "the number as its text reads";
    EXPECT_EQ(table.columns()[0].decimals, 4);
    EXPECT_EQ(table.text(0, 1), "0.0000") << "the spread of x: a flat spectrum's ends held or dropped";
    EXPECT_EQ(table.text(0, FiguresTable::figure_column(Figure::blue_share)), "27.3") << "blue share in percent";
    EXPECT_EQ(table.text(0, FiguresTable::narrow_lines_column()), "No");
    EXPECT_EQ(table.text(0, FiguresTable::peak_at_edge_column()), "Yes") << "a flat spectrum tops at its first point";
    for (std::size_t c = 0; c < FiguresTable::narrow_lines_column(); ++c) {
        const bool beyond = table.columns()[c].certainty == "needs_wider_range";
        EXPECT_EQ(table.text(1, c), beyond ? "needs light above 700 nm" : "") << table.columns()[c].title;
        EXPECT_FALSE(table.number(1, c)) << table.columns()[c].title;
        EXPECT_EQ(table.cell(2, c).kind, records::CellKind::sentinel);
        EXPECT_EQ(table.text(2, c), "") << "a spectrum that misses a point has no figure";
    }
}
