// The report's picture maths, tested without drawing.
#include "report/report_charts.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::report;

TEST(ReportCharts, TheValueAxisEndsAtTheNextNiceNumber)
{
    struct Case {
        double largest, top, step;
    };
    for (const Case c : {Case{0.0, 1.0, 0.2}, Case{-3.0, 1.0, 0.2}, Case{1.0, 1.0, 0.2}, Case{1.2, 2.0, 0.4},
                         Case{2.1, 2.5, 0.5}, Case{3.0, 5.0, 1.0}, Case{7.5, 10.0, 2.0}, Case{0.0123, 0.02, 0.004},
                         Case{830.0, 1000.0, 200.0}}) {
        const AxisScale scale = axis_scale(c.largest);
        EXPECT_DOUBLE_EQ(scale.top, c.top) << c.largest;
        EXPECT_DOUBLE_EQ(scale.step, c.step) << c.largest;
    }
}

TEST(ReportCharts, TheUvDiagramPlacesD65WhereCie15PutsIt)
{
    const QPointF xy = in_space({0.3127, 0.3290}, DiagramSpace::xy1931);
    EXPECT_DOUBLE_EQ(xy.x(), 0.3127);
    const QPointF uv = in_space({0.3127, 0.3290}, DiagramSpace::uv1976);
    EXPECT_NEAR(uv.x(), 0.1978, 5e-5);
    EXPECT_NEAR(uv.y(), 0.4683, 5e-5);
}

TEST(ReportCharts, TheLociLieInsideTheDiagramsAndTheSpectralOneIsClosed)
{
    for (const DiagramSpace space : {DiagramSpace::xy1931, DiagramSpace::uv1976}) {
        const auto locus = spectral_locus(space);
        ASSERT_GT(locus.size(), 60u);
        EXPECT_EQ(locus.front(), locus.back());
        for (const auto& points : {locus, planckian_locus(space)})
            for (const QPointF& p : points) {
                EXPECT_GE(p.x(), 0.0);
                EXPECT_LE(p.x(), 0.75);
                EXPECT_GE(p.y(), 0.0);
                EXPECT_LE(p.y(), 0.85);
            }
    }
    // The Planckian locus runs from red (1000 K) towards blue.
    const auto planck = planckian_locus(DiagramSpace::xy1931);
    EXPECT_GT(planck.front().x(), 0.6);
    EXPECT_LT(planck.back().x(), 0.27);
}
