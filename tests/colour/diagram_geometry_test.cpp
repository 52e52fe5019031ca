#include "ui/diagram_geometry.h"

#include "colour/planck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vx::ui;
using namespace vx::ui::diagram;

namespace {
SpectrumCurve curve(std::vector<double> values, bool visible = true)
{
    return SpectrumCurve{std::move(values), visible, {}};
}
} // namespace

TEST(DiagramGeometry, ThePlotKeepsOneScaleForXAndYWhateverTheWidgetsShape)
{
    struct Case {
        double width, height;
    };
    for (const Case& c : {Case{400, 460}, Case{800, 300}, Case{300, 900}}) {
        const QRectF plot = plot_rect(c.width, c.height);
        EXPECT_NEAR(plot.width() / X_SPAN, plot.height() / Y_SPAN, 1e-9) << c.width << "x" << c.height;
        EXPECT_GE(plot.left(), 0.0);
        EXPECT_LE(plot.right(), c.width);
        EXPECT_GE(plot.top(), 0.0);
        EXPECT_LE(plot.bottom(), c.height);
    }
    const QRectF plot = plot_rect(400, 460);
    EXPECT_EQ(point_of(plot, 0, 0), plot.bottomLeft());
    EXPECT_EQ(point_of(plot, X_SPAN, Y_SPAN), plot.topRight());
}

TEST(DiagramGeometry, TheSpectralLocusRunsFromVioletThroughGreenToRed)
{
    const std::vector<QPointF> locus = spectral_locus();
    ASSERT_EQ(locus.size(), 65u); // 380..700 nm in 5 nm steps
    // Published CIE 1931 chromaticities of monochromatic light.
    struct Case {
        int nm;
        double x, y;
    };
    for (const Case& c : {Case{380, 0.1741, 0.0050}, Case{520, 0.0743, 0.8338}, Case{700, 0.7347, 0.2653}}) {
        const QPointF p = monochromatic(c.nm);
        EXPECT_NEAR(p.x(), c.x, 0.0005) << c.nm;
        EXPECT_NEAR(p.y(), c.y, 0.0005) << c.nm;
    }
    EXPECT_EQ(locus.front(), monochromatic(380));
    EXPECT_EQ(locus.back(), monochromatic(700));
}

TEST(DiagramGeometry, ThePlanckianLocusGoesFromWarmToColdThroughItsMarkedTemperatures)
{
    const std::vector<QPointF> locus = planckian_locus();
    ASSERT_GT(locus.size(), 20u);
    for (std::size_t i = 1; i < locus.size(); ++i)
        EXPECT_LT(locus[i].x(), locus[i - 1].x()) << "x falls as the temperature rises";
    const QPointF at_6500 = planckian(6500);
    EXPECT_NEAR(at_6500.x(), 0.3135, 0.0002);
    EXPECT_NEAR(at_6500.y(), 0.3236, 0.0002);
}

TEST(DiagramGeometry, EveryShownCurveWithLightGetsAMarkInItsPositionColour)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> with_nan(31, 1.0);
    with_nan[3] = nan;
    const SpectrumCurves curves = {
        curve(std::vector<double>(31, 1.0)),        // 0: flat, near equal-energy white
        curve(std::vector<double>(31, 1.0), false), // 1: hidden
        curve(std::vector<double>(31, 0.0)),        // 2: no light
        curve(with_nan),                            // 3: not a number
        curve(std::vector<double>(31, 2.0)),        // 4
    };
    const std::vector<Mark> marks = marks_of(curves);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].colour, QColor(0, 0, 0));
    EXPECT_EQ(marks[1].colour, QColor(4, 144, 32));
    EXPECT_NEAR(marks[0].xy.x(), 1.0 / 3.0, 0.0005);
    EXPECT_NEAR(marks[0].xy.y(), 1.0 / 3.0, 0.0005);
}

TEST(DiagramGeometry, AMarkKeepsItsCurvesPointWhenCurvesBeforeItGoAndTakesTheColourOfItsNewPosition)
{
    std::vector<double> warm(31, 1.0), cool(31, 1.0);
    for (std::size_t j = 0; j < 31; ++j) {
        warm[j] = 0.2 + 0.05 * static_cast<double>(j);
        cool[j] = 2.0 - 0.05 * static_cast<double>(j);
    }
    SpectrumCurves curves = {curve(warm), curve(cool), curve(std::vector<double>(31, 1.0))};
    const std::vector<Mark> before = marks_of(curves); // works out and keeps each curve's point
    curves.erase(curves.begin());
    const std::vector<Mark> after = marks_of(curves);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].xy, before[1].xy);
    EXPECT_EQ(after[1].xy, before[2].xy);
    EXPECT_EQ(after[0].colour, before[0].colour) << "colours follow the list position";
    EXPECT_NE(before[0].xy, before[1].xy);
}
