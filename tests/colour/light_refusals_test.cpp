// A spectrum that holds no light, or light buried in negative values and noise, gets no figures
// rather than confident nonsense; red and blue grow lights are flagged for the lines that 10 nm
// points cannot place; a peak at the range's edge says that the true peak may lie beyond.
#include "colour/figure_table.h"
#include "colour/figures.h"
#include "colour/grid_spectrum.h"
#include "colour/spectrum_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace vx::colour;

namespace {

double nm_at(std::size_t j)
{
    return METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j);
}

// A band of full width `fwhm` at half its height.
double band(double nm, double centre, double fwhm)
{
    const double d = (nm - centre) / (fwhm / 2.3548);
    return std::exp(-0.5 * d * d);
}

std::vector<double> white_led()
{
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        values.push_back(band(nm_at(j), 450, 20) + 0.6 * band(nm_at(j), 570, 110));
    return values;
}

std::vector<double> grow_light(double fwhm, double offset_nm)
{
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        values.push_back(0.6 * band(nm_at(j), 450 + offset_nm, fwhm) + band(nm_at(j), 660 + offset_nm, fwhm));
    return values;
}

std::vector<double> dark_noise(unsigned seed, double offset)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(offset, 1.0);
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        values.push_back(noise(random));
    return values;
}

std::vector<double> with(std::vector<double> values, std::size_t j, double v)
{
    values[j] = v;
    return values;
}

bool has_any_figure(const SpectrumMetrics& m)
{
    for (const FigureInfo& info : figure_catalogue())
        if (figure_value(m, info.figure))
            return true;
    return m.narrow_lines || m.negative_values;
}

} // namespace

TEST(LightRefusals, EachKindOfSpectrumGetsWhatItCanGiveAndNoMore)
{
    enum Verdict { nothing, flagged_no_white_point, everything };
    struct Case {
        std::string what;
        std::vector<double> values;
        Verdict verdict;
    };
    const std::vector<double> led = white_led();
    std::vector<Case> cases = {
        {"no positive value: -1 at 550 nm, zeros elsewhere", with(std::vector<double>(31, 0.0), 15, -1.0), nothing},
        {"light as large as its negative values", with(with(std::vector<double>(31, 0.0), 15, -1.0), 16, 1.2), nothing},
        {"an LED with -30 % of its peak at one point", with(led, 25, -0.3), flagged_no_white_point},
        {"an LED whose far end dips below zero by 10 %", with(with(led, 29, -0.1), 30, -0.1), flagged_no_white_point},
        {"an LED with dark noise of 0.3 % at its ends", with(with(led, 0, -0.003), 30, -0.002), everything},
        {"an LED", led, everything},
    };
    // Records of pure dark noise, around zero or slightly above it.
    for (unsigned seed = 1; seed <= 8; ++seed)
        cases.push_back({"dark noise, seed " + std::to_string(seed), dark_noise(seed, 0.0), nothing});
    cases.push_back({"dark noise with a small offset", dark_noise(99, 0.2), nothing});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpectrumMetrics m = spectrum_metrics(c.values, SpectrumContext::lit_at(300.0));
        if (c.verdict == nothing) {
            EXPECT_FALSE(has_any_figure(m));
            continue;
        }
        EXPECT_TRUE(m.x && m.y && m.melanopic_der && m.melanopic_edi_lx);
        const bool white_point = c.verdict == everything;
        EXPECT_EQ(m.negative_values, !white_point);
        EXPECT_EQ(m.cct_k.has_value(), white_point);
        EXPECT_EQ(m.duv.has_value(), white_point);
        EXPECT_EQ(m.ra.has_value(), white_point);
        EXPECT_EQ(m.ri[8].has_value(), white_point);
        EXPECT_EQ(figure_spread(m, Figure::cct).has_value(), white_point);
    }
}

TEST(LightRefusals, RedAndBlueGrowLightsAreFlaggedWhereTheirLinesAreNarrowerThanThePointsCanPlace)
{
    // Bands below 25 nm at half height, wherever they fall between the points; a white LED's
    // narrow blue pump beside its broad phosphor is no line spectrum.
    for (double offset = 0; offset < 10; offset += 1) {
        for (double fwhm : {12.0, 15.0, 20.0})
            EXPECT_TRUE(spectrum_metrics(grow_light(fwhm, offset)).narrow_lines) << fwhm << " nm, +" << offset;
        EXPECT_FALSE(spectrum_metrics(grow_light(35.0, offset)).narrow_lines) << "35 nm, +" << offset;
    }
    EXPECT_FALSE(spectrum_metrics(white_led()).narrow_lines);
}

TEST(LightRefusals, APeakAtTheFirstOrLastPointIsMarkedAsABound)
{
    struct Case {
        double centre_nm;
        Bound bound;
        std::string text;
    };
    const Case cases[] = {{380, Bound::at_most, "400"}, {550, Bound::none, "550"}, {760, Bound::at_least, "700"}};
    for (const Case& c : cases) {
        std::vector<double> values;
        for (std::size_t j = 0; j < METER_POINTS; ++j)
            values.push_back(band(nm_at(j), c.centre_nm, 80));
        const SpectrumMetrics m = spectrum_metrics(values);
        EXPECT_EQ(figure_bound(m, Figure::peak_wavelength), c.bound) << c.centre_nm;
        // Files keep the number and say in the flag's column that the true peak lies beyond.
        const FiguresTable table({{m, std::nullopt}}, vx::records::Language::English);
        EXPECT_EQ(table.text(0, FiguresTable::figure_column(Figure::peak_wavelength)), c.text);
        EXPECT_EQ(table.text(0, FiguresTable::peak_at_edge_column()), c.bound == Bound::none ? "No" : "Yes");
    }
}

TEST(LightRefusals, NoFigureIsWrittenAsANegativeZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{-0.0, 4, "0.0000"},    {-0.00004, 4, "0.0000"}, {-0.04, 1, "0.0"}, {-0.4, 0, "0"},
                          {-0.00005001, 4, "-0.0001"}, {-1.25, 1, "-1.2"}, {0.00004, 4, "0.0000"}};
    for (const Case& c : cases)
        EXPECT_EQ(figure_number_text(c.value, c.decimals), c.text) << c.value;

    // A light on the Planckian locus has a Duv of a hair's breadth either side of zero: its cell
    // reads zero without a sign, and its number is a plain zero.
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        values.push_back(std::pow(nm_at(j) / 560.0, -5) / std::expm1(1.4388e7 / (nm_at(j) * 2856.0)));
    const SpectrumMetrics m = spectrum_metrics(values);
    ASSERT_TRUE(m.duv);
    ASSERT_LT(std::abs(*m.duv), 0.00005);
    const FiguresTable table({{m, std::nullopt}}, vx::records::Language::English);
    const std::size_t duv = FiguresTable::figure_column(Figure::duv);
    EXPECT_EQ(table.text(0, duv), "0.0000");
    ASSERT_TRUE(table.number(0, duv));
    EXPECT_FALSE(std::signbit(*table.number(0, duv)));
    EXPECT_FALSE(std::signbit(table.cell(0, duv).number));
}
