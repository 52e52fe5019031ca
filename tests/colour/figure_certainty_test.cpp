// How sure each figure is: an estimate's spread is the distance between the two lights the
// standards' rules make of the meter's range (end values held, zeros beyond 400-700 nm), and no
// figure depends on the scale of the numbers the meter keeps.
#include "colour/chromaticity.h"
#include "colour/colour_temperature.h"
#include "colour/figures.h"
#include "colour/planck.h"
#include "colour/spectrum_metrics.h"

#include "cie_illuminants.h"
#include "meter_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vx::colour;
using namespace vx::colour::test;

namespace {

// The light as the meter sees it, filled in beyond 400-700 nm by one of the rules, on the full
// grid: what the estimate and the spread stand for.
GridSpectrum beyond_the_range(const GridSpectrum& light, bool hold)
{
    GridSpectrum out = light;
    const auto first = static_cast<std::size_t>((METER_FIRST_NM - cie::FIRST_NM) / cie::STEP_NM);
    const auto last = static_cast<std::size_t>((700.0 - cie::FIRST_NM) / cie::STEP_NM);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i < first)
            out[i] = hold ? light[first] : 0.0;
        else if (i > last)
            out[i] = hold ? light[last] : 0.0;
    }
    return out;
}

} // namespace

TEST(FigureCertainty, TheSpreadIsTheDistanceBetweenTheTwoRulesLightsOverTheFullTables)
{
    struct Case {
        const char* name;
        GridSpectrum light;
    };
    const Case cases[] = {{"A", ILLUMINANT_A}, {"D65", ILLUMINANT_D65}, {"black body 2000 K", planck_spectrum(2000)},
                          {"black body 10000 K", planck_spectrum(10000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tristimulus held = tristimulus(beyond_the_range(c.light, true));
        const Tristimulus zeros = tristimulus(beyond_the_range(c.light, false));
        const auto cct_held = colour_temperature(uv1960_of(held));
        const auto cct_zeros = colour_temperature(uv1960_of(zeros));
        ASSERT_TRUE(cct_held && cct_zeros);

        const SpectrumMetrics m = spectrum_metrics(as_meter_stores(c.light));
        ASSERT_TRUE(figure_spread(m, Figure::x) && figure_spread(m, Figure::cct) && figure_spread(m, Figure::duv));
        // The 31 points lose a little against the full 5 nm light: 0.0001 in x, 0.2 % in CCT.
        EXPECT_NEAR(*figure_spread(m, Figure::x), std::abs(xy_of(held).x - xy_of(zeros).x), 0.0001);
        EXPECT_NEAR(*figure_spread(m, Figure::cct), std::abs(cct_held->kelvin - cct_zeros->kelvin),
                    0.002 * cct_held->kelvin);
        EXPECT_NEAR(*figure_spread(m, Figure::duv), std::abs(cct_held->duv - cct_zeros->duv), 0.0001);
    }
}

TEST(FigureCertainty, OnlyEstimatesCarryASpreadAndItVanishesForLightThatIsDarkAtBothEnds)
{
    std::vector<double> bell;
    for (std::size_t j = 0; j < METER_POINTS; ++j) {
        const double d = (METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j) - 550.0) / 25.0;
        bell.push_back(std::exp(-0.5 * d * d));
    }
    const SpectrumContext absolute{200.0, {SpectralQuantity::irradiance, 1.0}, 12.0};
    for (const auto& [name, values] : {std::pair{"dark ends", bell}, std::pair{"A", as_meter_stores(ILLUMINANT_A)}}) {
        SCOPED_TRACE(name);
        const SpectrumMetrics m = spectrum_metrics(values, absolute);
        for (const FigureInfo& info : figure_catalogue()) {
            const auto spread = figure_spread(m, info.figure);
            if (info.certainty != Certainty::estimate) {
                EXPECT_FALSE(spread) << info.key;
                continue;
            }
            if (!figure_value(m, info.figure))
                continue; // the bell is too green for a colour temperature
            ASSERT_TRUE(spread) << info.key;
            EXPECT_GE(*spread, 0.0) << info.key;
            if (std::string(name) == "dark ends") {
                EXPECT_LT(*spread, 1e-6 * (1.0 + std::abs(*figure_value(m, info.figure)))) << info.key;
            }
        }
    }
    // A warm light is bright at 700 nm: the two rules disagree by kelvins.
    EXPECT_GT(*figure_spread(spectrum_metrics(as_meter_stores(ILLUMINANT_A)), Figure::cct), 1.0);
}

TEST(FigureCertainty, EveryFigureIsTheSameFrom1e30Down1e30UpExceptTheAbsoluteOnesWhichScale)
{
    const std::vector<std::vector<double>> spectra = {as_meter_stores(ILLUMINANT_D65), as_meter_stores(ILLUMINANT_F11),
                                                      as_meter_stores(planck_spectrum(2700))};
    for (std::size_t s = 0; s < spectra.size(); ++s) {
        const SpectrumContext context{500.0, {SpectralQuantity::irradiance, 1.0}, 12.0};
        const SpectrumMetrics base = spectrum_metrics(spectra[s], context);
        for (double scale : {1e-30, 1e-3, 1e3, 1e30}) {
            SCOPED_TRACE("spectrum " + std::to_string(s) + " times " + std::to_string(scale));
            std::vector<double> scaled = spectra[s];
            for (double& v : scaled)
                v *= scale;
            const SpectrumMetrics m = spectrum_metrics(scaled, context);
            EXPECT_EQ(m.narrow_lines, base.narrow_lines);
            EXPECT_EQ(m.negative_values, base.negative_values);
            for (const FigureInfo& info : figure_catalogue()) {
                const auto a = figure_value(base, info.figure);
                const auto b = figure_value(m, info.figure);
                ASSERT_EQ(a.has_value(), b.has_value()) << info.key;
                if (!a)
                    continue;
                const bool absolute = info.unit == "µmol/m²/s" || info.unit == "mol/m²/d";
                const double expected = absolute ? *a * scale : *a;
                EXPECT_NEAR(*b, expected, 1e-9 * (std::abs(expected) + 1e-9)) << info.key;
                const auto spread_a = figure_spread(base, info.figure), spread_b = figure_spread(m, info.figure);
                ASSERT_EQ(spread_a.has_value(), spread_b.has_value()) << info.key;
                if (spread_a) {
                    EXPECT_NEAR(*spread_b, *spread_a, 1e-9 * (std::abs(*a) + 1.0)) << info.key;
                }
            }
        }
    }
}
