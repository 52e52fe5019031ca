// The grower's figures from an absolute spectrum, against sums worked out by hand from the
// photon's energy: a photon at λ carries h·c/λ, so 1 W at λ is λ/(h·c·N_A) mol/s.
#include "colour/figure_table.h"
#include "colour/figures.h"
#include "colour/photon_flux.h"
#include "colour/spectrum_metrics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx::colour;

namespace {

constexpr double H = 6.62607015e-34, C = 299792458.0, NA = 6.02214076e23;

SpectrumContext in(SpectralQuantity quantity, double scale, std::optional<double> photoperiod_h = {})
{
    return {{}, {quantity, scale}, photoperiod_h};
}

} // namespace

TEST(GrowerFigures, PpfdOfAFlatIrradianceIsTheIntegralOfItsPhotonsWorkedOutByHand)
{
    // 1 W/m²/nm from 400 to 700 nm: ∫ λ dλ = (700² - 400²)/2 nm² = 165000 nm², so
    // PPFD = 165000e-9 m·W/m² / (h c N_A) mol/s/m², in µmol; blue, green and red take
    // (500² - 400²)/2, (600² - 500²)/2 and (700² - 600²)/2 of it.
    const double ppfd = 165000e-9 / (H * C * NA) * 1e6; // 1379.29 µmol/m²/s
    struct Case {
        const char* unit;
        double value;
        SpectralUnit as;
    };
    const Case cases[] = {{"W/m²/nm", 1.0, spectral_unit_named("W/m²/nm")},
                          {"mW/m²/nm", 1000.0, spectral_unit_named("mW/m²/nm")},
                          {"µW/cm²/nm", 100.0, spectral_unit_named("µW/cm²/nm")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const SpectrumMetrics m = spectrum_metrics(std::vector<double>(31, c.value), {{}, c.as, 12.0});
        ASSERT_TRUE(m.ppfd && m.blue_photon_flux && m.green_photon_flux && m.red_photon_flux && m.dli_mol_m2_d);
        EXPECT_NEAR(*m.ppfd, ppfd, 1e-9 * ppfd);
        EXPECT_NEAR(*m.blue_photon_flux, ppfd * 45000.0 / 165000.0, 1e-9 * ppfd);
        EXPECT_NEAR(*m.green_photon_flux, ppfd * 55000.0 / 165000.0, 1e-9 * ppfd);
        EXPECT_NEAR(*m.red_photon_flux, ppfd * 65000.0 / 165000.0, 1e-9 * ppfd);
        EXPECT_NEAR(*m.dli_mol_m2_d, ppfd * 12.0 * 3600.0 * 1e-6, 1e-9); // 59.58 mol/m²/d
    }
    EXPECT_NEAR(ppfd, 1379.29, 0.01);
}

TEST(GrowerFigures, APhotonSpectrumIsSummedAsItStandsAndWeighedByMcCreesCurveForTheLowerBoundOfYpfd)
{
    // 2 µmol/m²/s/nm everywhere: 600 µmol/m²/s, 200 per band. YPFD: the McCree curve's area over
    // 400-700 nm, 25 nm × (0.42/2 + 0.68 + 0.70 + 0.63 + 0.65 + 0.72 + 0.82 + 0.91 + 0.97 + 1.00
    // + 0.90 + 0.90 + 0.48/2) = 233.25 nm, twice; the 10 nm points round its corners by < 0.5 %.
    const SpectrumMetrics m = spectrum_metrics(std::vector<double>(31, 2.0), in(SpectralQuantity::photon_flux, 1.0));
    ASSERT_TRUE(m.ppfd && m.ypfd_at_least);
    EXPECT_NEAR(*m.ppfd, 600.0, 1e-9);
    EXPECT_NEAR(*m.blue_photon_flux, 200.0, 1e-9);
    EXPECT_NEAR(*m.red_photon_flux, 200.0, 1e-9);
    EXPECT_NEAR(*m.ypfd_at_least, 2 * 233.25, 2.0);
    EXPECT_EQ(figure_bound(m, Figure::ypfd), Bound::at_least);
    EXPECT_EQ(FiguresTable({}, vx::records::Language::English).columns()[FiguresTable::figure_column(Figure::ypfd)].title,
              "≥ YPFD (µmol/m²/s)");
    EXPECT_FALSE(m.dli_mol_m2_d) << "no photoperiod, no DLI";

    // A single point at 550 nm: 1 W/m²/nm over its 10 nm, all of it green.
    std::vector<double> line(31, 0.0);
    line[15] = 1.0;
    const SpectrumMetrics green = spectrum_metrics(line, in(SpectralQuantity::irradiance, 1.0));
    ASSERT_TRUE(green.ppfd);
    EXPECT_NEAR(*green.ppfd, 10.0 * 550e-9 / (H * C * NA) * 1e6, 1e-9); // 45.98 µmol/m²/s
    EXPECT_DOUBLE_EQ(*green.green_photon_flux, *green.ppfd);
}

TEST(GrowerFigures, OnlyAnAbsoluteSpectrumGivesThemAndNothingGivesWhatNeedsLightAbove700nm)
{
    const std::vector<double> flat(31, 1.0);
    const SpectrumMetrics relative = spectrum_metrics(flat);
    const SpectrumMetrics absolute = spectrum_metrics(flat, in(SpectralQuantity::irradiance, 1.0, 18.0));
    for (Figure f : {Figure::ppfd, Figure::blue_photon_flux, Figure::green_photon_flux, Figure::red_photon_flux,
                     Figure::dli, Figure::ypfd}) {
        EXPECT_FALSE(figure_value(relative, f)) << figure_info(f).key;
        EXPECT_TRUE(figure_value(absolute, f)) << figure_info(f).key;
    }
    const FiguresTable table({{absolute, std::nullopt}}, vx::records::Language::English);
    for (Figure f : {Figure::epar, Figure::far_red_photon_flux, Figure::red_far_red_ratio}) {
        EXPECT_FALSE(figure_value(absolute, f));
        EXPECT_EQ(table.text(0, FiguresTable::figure_column(f)), "needs light above 700 nm");
        EXPECT_FALSE(table.number(0, FiguresTable::figure_column(f)));
    }
    // A photoperiod beyond a day, or none, gives no DLI; the unit's name decides what the numbers are.
    EXPECT_FALSE(spectrum_metrics(flat, in(SpectralQuantity::irradiance, 1.0, 25.0)).dli_mol_m2_d);
    EXPECT_EQ(spectral_unit_named("µmol/m²/s/nm").quantity, SpectralQuantity::photon_flux);
    EXPECT_EQ(spectral_unit_named("lx").quantity, SpectralQuantity::relative);
    EXPECT_EQ(spectral_unit_named("").quantity, SpectralQuantity::relative);
}
