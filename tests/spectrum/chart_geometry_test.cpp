/*
 * Checks the arithmetic that places spectra in the chart, without drawing anything. The plot
 * rectangle and the scale maximum come first, because the position of a point is worked out from
 * both. Reference curves are then fitted to the same scale, and colours depend on the list
 * position alone. Expected values are written out by hand, so a change to a margin, the headroom
 * or the floor has to be made here as well.
 */
#include "ui/chart_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vx::ui;
using namespace vx::ui::chart;

namespace {
SpectrumCurve curve(std::vector<double> values, bool visible = true)
{
    return SpectrumCurve{std::move(values), visible, {}};
}
} // namespace

TEST(ChartGeometry, PlotRectangleLeavesTwentyPercentOnEverySide)
{
    EXPECT_EQ(plot_rect(600, 400), QRectF(120, 80, 360, 240));
    // Fractions of a pixel are kept: a fifth of 1001 is 200.2.
    EXPECT_EQ(plot_rect(1001, 250), QRectF(200.2, 50, 600.6, 150));
}

TEST(ChartGeometry, ScaleMaximumIsTheLargestShownValueWithHeadroomAndNeverBelowItsFloor)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        SpectrumCurves curves;
        double expected;
    };
    // The maximum is 1.2 times the largest shown value, so 3.0 gives 3.6. That value is never
    // taken below 0.001, which makes 0.0012 the smallest result and keeps it above zero as a
    // divisor. Size without sign does not count: -50 beside 2.0 still gives 2.4.
    const Case cases[] = {
        {"no curves", {}, 0.0012},
        {"one curve up to 2.0", {curve({0, 2.0, 1.0})}, 2.4},
        {"two curves take the larger", {curve({1.0}), curve({3.0, 0.5})}, 3.6},
        {"a hidden curve does not count", {curve({1.0}), curve({3.0}, false)}, 1.2},
        {"all curves hidden", {curve({1.0}, false)}, 0.0012},
        {"an empty shown curve counts for nothing", {curve({})}, 0.0012},
        {"an all-zero spectrum", {curve(std::vector<double>(31, 0.0))}, 0.0012},
        {"values up to 0.001", {curve({0.001, 0.0005})}, 0.0012},
        {"negative values never raise it", {curve({-5.0, -0.1})}, 0.0012},
        {"negative beside positive", {curve({-50.0, 2.0})}, 2.4},
        {"not-a-number and infinities count as zero", {curve({nan, inf, -inf, 1.0})}, 1.2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scale_maximum(c.curves), c.expected) << c.what;
}

TEST(ChartGeometry, PointsSpreadOverThePlotAndRiseWithTheirShareOfTheMaximum)
{
    const QRectF plot = plot_rect(600, 600); // left 120, top 120, 360 x 360
    struct Case {
        const char* what;
        int j;
        double value, maximum;
        QPointF expected;
    };
    // Points are 360 / 30 = 12 pixels apart, so j = 3 lies at 120 + 36 = 156. Height is the share
    // of the maximum: 2.0 / 2.4 is five sixths, 300 of 360 pixels, which puts y at 480 - 300 =
    // 180.
    const Case cases[] = {
        {"largest of a curve up to 2.0 lies at top + ch/6", 0, 2.0, 2.4, {120, 180}},
        {"zero lies on the x axis", 3, 0.0, 2.4, {156, 480}},
        {"negative lies on the x axis", 15, -7.0, 2.4, {300, 480}},
        {"not-a-number lies on the x axis", 15, std::nan(""), 2.4, {300, 480}},
        {"0.001 under the floor lies at five sixths", 30, 0.001, 0.0012, {480, 180}},
        {"the scale maximum lies on the top edge", 10, 3.6, 3.6, {240, 120}},
    };
    for (const Case& c : cases) {
        const QPointF p = point_of(plot, c.j, c.value, c.maximum);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9) << c.what;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9) << c.what;
    }
}

TEST(ChartGeometry, ColoursFollowTheListPosition)
{
    // Green grows by 100 and blue by 200 for each position, both modulo 256: position 2 has blue
    // 400 - 256 = 144.
    const QColor expected[] = {{0, 0, 0}, {1, 100, 200}, {2, 200, 144}, {3, 44, 88}, {4, 144, 32}, {5, 244, 232}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(curve_colour(i), expected[i]) << "position " << i;
    EXPECT_EQ(curve_colour(100), QColor(0, 16, 32)); // red wraps at 100, the others at 256
    // Red is 257 modulo 100 = 57, while green and blue are back at the values of position 1.
    EXPECT_EQ(curve_colour(257), QColor(57, 100, 200));
}

TEST(ChartGeometry, AReferenceIsScaledSoItsPeakStandsWhereTheLargestRecordsDoes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Scale maximum 12: the largest record value is 10, and so is the reference's peak.
    const std::vector<double> scaled = scaled_reference({0.5, 2.0, -1.0, nan, 1.0}, 12.0);
    ASSERT_EQ(scaled.size(), 5u);
    EXPECT_DOUBLE_EQ(scaled[0], 2.5);
    EXPECT_DOUBLE_EQ(scaled[1], 10.0);
    EXPECT_DOUBLE_EQ(scaled[2], 0.0); // below zero and not-a-number lie on the axis, as record values do
    EXPECT_DOUBLE_EQ(scaled[3], 0.0);
    EXPECT_DOUBLE_EQ(scaled[4], 5.0);
    // A reference without a positive peak has nothing to scale by and must come back as zeros, not
    // as the result of a division by zero.
    EXPECT_EQ(scaled_reference({0.0, 0.0, 0.0}, 12.0), (std::vector<double>{0.0, 0.0, 0.0}));
}
