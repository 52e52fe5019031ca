#include "colour/figures.h"
#include "colour/spectrum_metrics.h"

#include "cie_illuminants.h"
#include "meter_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace vx::colour;

namespace {

std::vector<double> flat(double value = 1.0)
{
    return std::vector<double>(METER_POINTS, value);
}

std::vector<double> spike_at(double nm)
{
    std::vector<double> values(METER_POINTS, 0.0);
    values[static_cast<std::size_t>((nm - METER_FIRST_NM) / METER_STEP_NM)] = 1.0;
    return values;
}

std::vector<double> bell(double centre_nm, double sigma_nm)
{
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j) {
        const double d = (METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j) - centre_nm) / sigma_nm;
        values.push_back(std::exp(-0.5 * d * d));
    }
    return values;
}

bool has_no_figure(const SpectrumMetrics& m)
{
    for (const FigureInfo& info : figure_catalogue())
        if (figure_value(m, info.figure))
            return false;
    return !m.narrow_lines;
}

} // namespace

TEST(SpectrumFigures, AFlatSpectrumIsNearlyEqualEnergyWhiteAndSplitsItsPhotonsByWavelength)
{
    const SpectrumMetrics m = spectrum_metrics(flat(0.25));
    ASSERT_TRUE(m.x && m.y && m.cct_k && m.duv);
    // Equal-energy white E: x = y = 1/3, 5455 K, Duv -0.0044 (the flat hold outside 400-700 nm
    // is exact here).
    EXPECT_NEAR(*m.x, 1.0 / 3.0, 0.0002);
    EXPECT_NEAR(*m.y, 1.0 / 3.0, 0.0002);
    EXPECT_NEAR(*m.cct_k, 5455.0, 5.0);
    EXPECT_NEAR(*m.duv, -0.0044, 0.0002);
    EXPECT_FALSE(m.narrow_lines);
    // Photons grow with wavelength: shares (500^2 - 400^2), (600^2 - 500^2), (700^2 - 600^2)
    // over (700^2 - 400^2).
    EXPECT_NEAR(*figure_value(m, Figure::blue_share), 100.0 * 9.0 / 33.0, 1e-9);
    EXPECT_NEAR(*figure_value(m, Figure::green_share), 100.0 * 11.0 / 33.0, 1e-9);
    EXPECT_NEAR(*figure_value(m, Figure::red_share), 100.0 * 13.0 / 33.0, 1e-9);
}

TEST(SpectrumFigures, ASingleSpikeIsFlaggedAndHasNoColourTemperature)
{
    const SpectrumMetrics m = spectrum_metrics(spike_at(550));
    EXPECT_TRUE(m.narrow_lines);
    ASSERT_TRUE(m.x && m.y && m.peak_nm && m.green_share);
    // A single green point lies near the spectral locus, far from any white.
    EXPECT_GT(*m.y, 0.6);
    EXPECT_FALSE(m.cct_k);
    EXPECT_FALSE(m.duv);
    EXPECT_FALSE(m.ra);
    EXPECT_DOUBLE_EQ(*m.peak_nm, 550.0);
    EXPECT_DOUBLE_EQ(*m.green_share, 1.0);
}

TEST(SpectrumFigures, OnlyLinesThatStandAloneBetweenThePointsAreFlagged)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        bool lines;
    };
    std::vector<double> two_lines = flat(0.02);
    two_lines[4] = 1.0;  // 440 nm
    two_lines[15] = 0.7; // 550 nm
    std::vector<double> small_noise = flat(1.0);
    small_noise[20] = 1.04; // 4 % over its neighbours is noise, not a line
    std::vector<double> edge = flat(0.1);
    edge[0] = 1.0; // a line at the very first point
    const Case cases[] = {
        {"a spike at the last point", spike_at(700), true},
        {"a spike at the first point", spike_at(400), true},
        {"two lines on a weak continuum", two_lines, true},
        {"a line at the first point over a continuum", edge, true},
        {"a 15 nm wide LED band", bell(450, 15.0 / 2.3548), true},
        {"a 30 nm wide LED band", bell(450, 30.0 / 2.3548), false},
        {"a small ripple", small_noise, false},
        {"daylight D65", test::as_meter_stores(test::ILLUMINANT_D65), false},
        {"a fluorescent lamp whose lines fall between the points (F2)", test::as_meter_stores(test::ILLUMINANT_F2), false},
        {"a tri-band lamp whose 610 nm line meets a point (F11)", test::as_meter_stores(test::ILLUMINANT_F11), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spectrum_metrics(c.values).narrow_lines, c.lines) << c.what;
}

TEST(SpectrumFigures, ThePeakLiesBetweenThePointsWhereTheCurveTops)
{
    struct Case {
        double centre_nm;
        double expected_nm;
        double tolerance;
    };
    const Case cases[] = {{555, 555, 1.0}, {450, 450, 1.0}, {627, 627, 1.0}, {400, 400, 0.0}, {760, 700, 0.0}};
    for (const Case& c : cases) {
        const SpectrumMetrics m = spectrum_metrics(bell(c.centre_nm, 20.0));
        ASSERT_TRUE(m.peak_nm) << c.centre_nm;
        EXPECT_NEAR(*m.peak_nm, c.expected_nm, c.tolerance) << c.centre_nm;
    }
}

TEST(SpectrumFigures, ASpectrumThatHoldsNoLightOrANonNumberGivesNoFigureAtAll)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto with = [](std::size_t j, double v) {
        std::vector<double> values = flat(1.0);
        values[j] = v;
        return values;
    };
    struct Case {
        const char* what;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"all zeros", flat(0.0)},
        {"all negative (dark noise)", flat(-0.01)},
        {"one value not a number", with(12, nan)},
        {"one value infinite", with(0, inf)},
        {"one value minus infinity", with(30, -inf)},
        {"too short", std::vector<double>(30, 1.0)},
        {"too long", std::vector<double>(32, 1.0)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        const SpectrumMetrics m = spectrum_metrics(c.values, SpectrumContext::lit_at(500.0));
        EXPECT_TRUE(has_no_figure(m)) << c.what;
    }
}

TEST(SpectrumFigures, TheMelanopicEquivalentDaylightIlluminanceNeedsAnIlluminance)
{
    const std::vector<double> daylight = test::as_meter_stores(test::ILLUMINANT_D65);
    const SpectrumMetrics with_lux = spectrum_metrics(daylight, SpectrumContext::lit_at(500.0));
    ASSERT_TRUE(with_lux.melanopic_der && with_lux.melanopic_edi_lx);
    EXPECT_NEAR(*with_lux.melanopic_der, 1.0, 0.01);
    EXPECT_DOUBLE_EQ(*with_lux.melanopic_edi_lx, 500.0 * *with_lux.melanopic_der);
    // Warm light drives melanopsin far less than daylight.
    EXPECT_LT(*spectrum_metrics(test::as_meter_stores(test::ILLUMINANT_A)).melanopic_der, 0.6);

    for (std::optional<double> lux : {std::optional<double>{}, std::optional<double>{-1.0},
                                      std::optional<double>{std::numeric_limits<double>::quiet_NaN()}})
        EXPECT_FALSE(spectrum_metrics(daylight, SpectrumContext::lit_at(lux)).melanopic_edi_lx);
}

TEST(SpectrumFigures, EveryFigureThatLooksBeyondTheMeasuredRangeIsAnEstimate)
{
    // Peak, photon shares and the photon fluxes are defined on 400-700 nm; YPFD weighs 360-760 nm,
    // so 400-700 nm gives a part of it; ePAR, far-red and R:FR are mostly light above 700 nm;
    // every other figure weighs light outside the range.
    const std::set<Figure> measured = {Figure::peak_wavelength, Figure::blue_share, Figure::green_share,
                                       Figure::red_share, Figure::ppfd, Figure::blue_photon_flux,
                                       Figure::green_photon_flux, Figure::red_photon_flux, Figure::dli};
    const std::set<Figure> beyond = {Figure::epar, Figure::far_red_photon_flux, Figure::red_far_red_ratio};
    std::set<std::string_view> keys;
    for (const FigureInfo& info : figure_catalogue()) {
        const Certainty expected = measured.contains(info.figure) ? Certainty::exact
                                   : beyond.contains(info.figure) ? Certainty::needs_wider_range
                                   : info.figure == Figure::ypfd  ? Certainty::lower_bound
                                                                  : Certainty::estimate;
        EXPECT_EQ(info.certainty, expected) << info.key;
        EXPECT_TRUE(keys.insert(info.key).second) << "key used twice: " << info.key;
        EXPECT_EQ(&figure_info(info.figure), &info);
    }
    for (const vx::records::LanguageRow& row : vx::records::languages()) {
        for (const FigureInfo& info : figure_catalogue())
            EXPECT_FALSE(vx::records::text(info.title, row.language).empty()) << info.key;
        EXPECT_FALSE(vx::records::text(&vx::records::Texts::estimate_note, row.language).empty());
    }
}

TEST(SpectrumFigures, TheQuickChromaticityIsTheFiguresOwn)
{
    for (const std::vector<double>& values :
         {flat(1.0), spike_at(550), bell(600, 30), test::as_meter_stores(test::ILLUMINANT_A)}) {
        const SpectrumMetrics m = spectrum_metrics(values);
        const auto xy = chromaticity(values);
        ASSERT_TRUE(xy && m.x && m.y);
        EXPECT_EQ(xy->x, *m.x);
        EXPECT_EQ(xy->y, *m.y);
    }
    EXPECT_FALSE(chromaticity(flat(0.0)));
    EXPECT_FALSE(chromaticity(std::vector<double>(30, 1.0)));
}
