#include "colour/grid_spectrum.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vx::colour;

namespace {
std::size_t grid_index(double nm)
{
    return static_cast<std::size_t>((nm - cie::FIRST_NM) / cie::STEP_NM);
}
} // namespace

TEST(Rebuild, TheCurvePassesThroughEveryPointAndHoldsTheEndValuesOutside)
{
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        values.push_back(1.0 + 0.5 * static_cast<double>((j * 7) % 5)); // an uneven, positive zigzag
    const GridSpectrum g = rebuild_from_meter(values);
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        EXPECT_DOUBLE_EQ(g[grid_index(400.0 + 10.0 * static_cast<double>(j))], values[j]) << j;
    for (double nm = 360; nm < 400; nm += 5)
        EXPECT_DOUBLE_EQ(g[grid_index(nm)], values.front()) << nm;
    for (double nm = 705; nm <= 830; nm += 5)
        EXPECT_DOUBLE_EQ(g[grid_index(nm)], values.back()) << nm;
}

TEST(Rebuild, AStraightSlopeStaysStraightBetweenThePoints)
{
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j)
        values.push_back(2.0 + 0.1 * static_cast<double>(j));
    const GridSpectrum g = rebuild_from_meter(values);
    for (double nm = 405; nm < 700; nm += 10)
        EXPECT_NEAR(g[grid_index(nm)], 2.0 + 0.01 * (nm - 400.0), 1e-12) << nm;
}

TEST(Rebuild, TheSplinesSwingBelowZeroBesideASpikeBecomesZero)
{
    std::vector<double> values(METER_POINTS, 0.0);
    values[15] = 1.0;
    const GridSpectrum g = rebuild_from_meter(values);
    for (double v : g)
        EXPECT_GE(v, 0.0);
    EXPECT_GT(g[grid_index(545)], 0.5);
}

TEST(Rebuild, ASpectrumOfAnotherLengthIsRefused)
{
    EXPECT_THROW(rebuild_from_meter(std::vector<double>(30, 1.0)), std::invalid_argument);
}
