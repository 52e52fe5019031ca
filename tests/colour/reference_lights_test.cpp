// Figures of well-known lights against published values. The meter's 31 points of each light
// must give the full-range chromaticity within 0.0005, the colour temperature within 0.5 % and
// Duv within 0.001.
#include "colour/chromaticity.h"
#include "colour/colour_rendering.h"
#include "colour/colour_temperature.h"
#include "colour/melanopic.h"
#include "colour/planck.h"
#include "colour/spectrum_metrics.h"

#include "cie_illuminants.h"
#include "meter_sampling.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace vx::colour;
using namespace vx::colour::test;

namespace {

struct Reference {
    std::string name;
    GridSpectrum light;
    double x, y, cct_k, duv;
};

std::vector<Reference> reference_lights()
{
    // CIE 15:2004, Table T.3 and section 3.1: A at 2856 K on the Planckian locus, D65 at 6504 K.
    std::vector<Reference> refs = {
        {"illuminant A", ILLUMINANT_A, 0.44757, 0.40745, 2856.0, 0.0},
        {"illuminant D65", ILLUMINANT_D65, 0.31272, 0.32903, 6504.0, 0.0032},
    };
    // A black body's chromaticity is the sum over the full 360-830 nm tables; its colour
    // temperature is its own temperature, its Duv zero by definition.
    for (double kelvin : {2000.0, 2500.0, 3000.0, 3500.0, 4000.0, 5000.0, 6000.0, 6500.0, 7000.0, 8000.0, 9000.0, 10000.0}) {
        const GridSpectrum light = planck_spectrum(kelvin);
        const Xy xy = xy_of(tristimulus(light));
        refs.push_back({"black body " + std::to_string(static_cast<int>(kelvin)) + " K", light, xy.x, xy.y, kelvin, 0.0});
    }
    return refs;
}

} // namespace

TEST(ReferenceLights, TheMetersThirtyOnePointsGiveThePublishedFullRangeFigures)
{
    for (const Reference& ref : reference_lights()) {
        SCOPED_TRACE(ref.name);
        const SpectrumMetrics m = spectrum_metrics(as_meter_stores(ref.light));
        ASSERT_TRUE(m.x && m.y && m.cct_k && m.duv && m.ra);
        EXPECT_NEAR(*m.x, ref.x, 0.0005);
        EXPECT_NEAR(*m.y, ref.y, 0.0005);
        EXPECT_NEAR(*m.cct_k, ref.cct_k, 0.005 * ref.cct_k);
        EXPECT_NEAR(*m.duv, ref.duv, 0.001);
        EXPECT_FALSE(m.narrow_lines);
    }
}

TEST(ReferenceLights, ALightOnThePlanckianLocusRendersColoursLikeItsReference)
{
    // Below 5000 K the reference of colour rendering is a black body, so a black body and
    // illuminant A score 100 on Ra and on every sample R1-R14; the 31 points lose less than half
    // a point on Ra and R9, at most a point and a half on the others.
    for (const Reference& ref : reference_lights()) {
        if (ref.cct_k >= 5000.0)
            continue;
        SCOPED_TRACE(ref.name);
        const SpectrumMetrics m = spectrum_metrics(as_meter_stores(ref.light));
        ASSERT_TRUE(m.ra && m.ri[8]);
        EXPECT_NEAR(*m.ra, 100.0, 0.5);
        EXPECT_NEAR(*m.ri[8], 100.0, 0.5);
        for (std::size_t i = 0; i < m.ri.size(); ++i) {
            ASSERT_TRUE(m.ri[i]) << "R" << i + 1;
            EXPECT_NEAR(*m.ri[i], 100.0, 1.5) << "R" << i + 1;
        }
    }
}

TEST(ReferenceLights, OnTheFullTablesTheMethodsMatchPublishedValues)
{
    // Ohno's method on the full tables: A at 2856 K (2848 K with the old second radiation
    // constant), D65 at 6504 K, Duv +0.0032.
    const auto a = colour_temperature(uv1960_of(tristimulus(ILLUMINANT_A)));
    const auto d65 = colour_temperature(uv1960_of(tristimulus(ILLUMINANT_D65)));
    ASSERT_TRUE(a && d65);
    EXPECT_NEAR(a->kelvin, 2856.0, 1.0);
    EXPECT_NEAR(a->duv, 0.0, 0.0001);
    EXPECT_NEAR(d65->kelvin, 6504.0, 1.0);
    EXPECT_NEAR(d65->duv, 0.0032, 0.0001);

    // CIE 15:2004, Table T.8: colour temperature and Ra of the fluorescent illuminants.
    struct Lamp {
        const char* name;
        const GridSpectrum& light;
        double cct_k, ra;
    };
    const Lamp lamps[] = {{"F2", ILLUMINANT_F2, 4230, 64}, {"F7", ILLUMINANT_F7, 6500, 90}, {"F11", ILLUMINANT_F11, 4000, 83}};
    for (const Lamp& lamp : lamps) {
        SCOPED_TRACE(lamp.name);
        const auto t = colour_temperature(uv1960_of(tristimulus(lamp.light)));
        const auto cri = colour_rendering(lamp.light);
        ASSERT_TRUE(t && cri);
        EXPECT_NEAR(t->kelvin, lamp.cct_k, 10.0);
        EXPECT_NEAR(cri->ra, lamp.ra, 0.5);
    }

    // D65 is the melanopic reference: its daylight efficacy ratio is 1 by definition. 100 lx of
    // illuminant A have a melanopic EDI of 49.58 lx (the CIE S 026 toolbox's worked example).
    const auto d65_der = melanopic_der(ILLUMINANT_D65);
    const auto a_der = melanopic_der(ILLUMINANT_A);
    ASSERT_TRUE(d65_der && a_der);
    EXPECT_NEAR(*d65_der, 1.0, 0.001);
    EXPECT_NEAR(*a_der, 0.4958, 0.001);
}

TEST(ReferenceLights, TheMelanopicRatioOfTheThirtyOnePointsStaysWithinHalfAPercent)
{
    // Melanopsin barely sees below 400 nm or above 700 nm, so the flat hold costs little.
    for (const auto& [name, light, expected] : {std::tuple{"D65", ILLUMINANT_D65, 1.0}, std::tuple{"A", ILLUMINANT_A, 0.4958}}) {
        const SpectrumMetrics m = spectrum_metrics(as_meter_stores(light), SpectrumContext::lit_at(100.0));
        ASSERT_TRUE(m.melanopic_der && m.melanopic_edi_lx) << name;
        EXPECT_NEAR(*m.melanopic_der, expected, 0.005 * expected) << name;
        EXPECT_NEAR(*m.melanopic_edi_lx, 100.0 * expected, 0.5 * expected) << name;
    }
}
