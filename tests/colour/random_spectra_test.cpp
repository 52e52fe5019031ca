// Whatever 31 numbers a record holds, the figures are sane or absent: never a crash, never a
// value that is not a number, shares that add up to the whole, a chromaticity inside the diagram.
#include "colour/figures.h"
#include "colour/grid_spectrum.h"
#include "colour/spectrum_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace vx::colour;

namespace {

// Spectra of many shapes: smooth humps, sparse lines, noise around zero, huge and tiny scales.
std::vector<double> random_spectrum(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values(METER_POINTS, 0.0);
    const int shape = static_cast<int>(random() % 4);
    for (std::size_t j = 0; j < METER_POINTS; ++j) {
        switch (shape) {
        case 0: values[j] = unit(random); break;
        case 1: values[j] = random() % 6 == 0 ? unit(random) : 0.0; break;
        case 2: values[j] = unit(random) - 0.6; break;
        default: values[j] = std::exp(-std::pow((static_cast<double>(j) - 30.0 * unit(random)) / 4.0, 2)); break;
        }
    }
    const double scales[] = {1e-30, 1e-3, 1.0, 1e3, 1e30};
    const double scale = scales[random() % 5];
    for (double& v : values)
        v *= scale;
    return values;
}

} // namespace

TEST(RandomSpectra, FiguresAreSaneOrAbsentForAnyThirtyOneNumbers)
{
    std::mt19937 random(20261218);
    int with_temperature = 0;
    for (int n = 0; n < 3000; ++n) {
        const std::vector<double> values = random_spectrum(random);
        const SpectrumMetrics m = spectrum_metrics(values, SpectrumContext::lit_at(250.0));
        for (const FigureInfo& info : figure_catalogue()) {
            if (const auto v = figure_value(m, info.figure)) {
                ASSERT_TRUE(std::isfinite(*v)) << info.key << " of spectrum " << n;
            }
        }
        if (m.x) {
            ASSERT_TRUE(m.y);
            EXPECT_GT(*m.x, 0.0);
            EXPECT_GT(*m.y, 0.0);
            EXPECT_LE(*m.x + *m.y, 1.0);
        }
        if (m.blue_share) {
            EXPECT_NEAR(*m.blue_share + *m.green_share + *m.red_share, 1.0, 1e-12);
        }
        if (m.cct_k) {
            ++with_temperature;
            EXPECT_GE(*m.cct_k, 1000.0);
            EXPECT_LE(*m.cct_k, 100000.0);
            EXPECT_LE(std::abs(*m.duv), 0.05);
        }
        if (m.ra) {
            EXPECT_LE(*m.ra, 100.0 + 1e-9);
        }
    }
    EXPECT_GT(with_temperature, 300) << "the sample reaches the colour temperature's code";
}
