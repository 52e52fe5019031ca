#include "ui/chart_geometry.h"
#include "ui/spectrum_chart.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include <algorithm>

using namespace vx::ui;

namespace {
// 600 x 600 puts every grid line on a whole pixel: plot 120..480 both ways,
// vertical lines every 12 px, horizontal lines every 30 px.
constexpr int SIZE = 600;
constexpr int LEFT = 120, TOP = 120, BOTTOM = 480, CH = 360;
constexpr int BETWEEN_GRID_X = 306; // halfway between the lines at 300 and 312

class SpectrumChartPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(SIZE, SIZE);
        chart.set_curves(shared);
    }

    QImage render()
    {
        QImage image(SIZE, SIZE, QImage::Format_RGB32);
        image.fill(Qt::white);
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    static SpectrumCurve flat(double value, bool visible = true)
    {
        return SpectrumCurve{std::vector<double>(31, value), visible, {}};
    }

    // Rows in column `x` that hold exactly `colour`.
    static std::vector<int> rows_of(const QImage& image, int x, const QColor& colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour)
                rows.push_back(y);
        return rows;
    }

    // A width-2 line through `y` covers y and one neighbour.
    static bool line_at(const std::vector<int>& rows, double y)
    {
        if (rows.empty())
            return false;
        for (int row : rows)
            if (std::abs(row - y) > 1.0)
                return false;
        return true;
    }

    QApplication& app = vx::test::qt_app(); // before any widget
    std::shared_ptr<SpectrumCurves> shared = std::make_shared<SpectrumCurves>();
    SpectrumCurves& curves = *shared; // changed in place, as the spectral model changes its list
    SpectrumChart chart;
};
} // namespace

TEST_F(SpectrumChartPaint, StartsChineseWithAnEmptyListAndTwoHundredPixelsMinimumHeight)
{
    SpectrumChart fresh;
    EXPECT_EQ(fresh.language(), vx::records::Language::Chinese);
    EXPECT_TRUE(fresh.curves().empty());
    EXPECT_EQ(fresh.minimumHeight(), 200);
}

TEST_F(SpectrumChartPaint, DrawsADashedGrayGridAndBlackAxes)
{
    const QImage image = render();
    const QColor gray(128, 128, 128);

    // A vertical grid line is dashed: gray pixels with gaps between them.
    const auto vertical = rows_of(image, LEFT + 12 * 5, gray);
    EXPECT_GT(vertical.size(), 100u);
    EXPECT_LT(vertical.size(), 300u);
    EXPECT_GE(vertical.front(), TOP - 1);
    EXPECT_LE(vertical.back(), BOTTOM);

    // Twelve horizontal grid lines cross a column between the vertical ones, plus the x axis.
    int dashed_rows = 0;
    for (int i = 0; i < 12; ++i)
        for (int x = BETWEEN_GRID_X - 5; x <= BETWEEN_GRID_X + 5; ++x)
            if (image.pixelColor(x, TOP + 30 * i) == gray) {
                ++dashed_rows;
                break;
            }
    EXPECT_EQ(dashed_rows, 12);

    EXPECT_TRUE(line_at(rows_of(image, BETWEEN_GRID_X, Qt::black), BOTTOM)) << "x axis";
    int y_axis_black = 0;
    for (int y = TOP + 5; y < BOTTOM - 5; ++y)
        y_axis_black += image.pixelColor(LEFT, y) == Qt::black || image.pixelColor(LEFT - 1, y) == Qt::black;
    EXPECT_EQ(y_axis_black, BOTTOM - TOP - 10) << "y axis is solid";
}

TEST_F(SpectrumChartPaint, DrawsTheLargestValueAtOneSixthBelowTheTopInThePositionColour)
{
    curves = {flat(1.0, false), flat(2.0)}; // position 1 shown alone, so M = 2.4
    curves[1].values[0] = 0.0;
    const QImage image = render();
    const QColor colour = chart::curve_colour(1);

    EXPECT_TRUE(line_at(rows_of(image, BETWEEN_GRID_X, colour), TOP + CH / 6.0));
    EXPECT_TRUE(rows_of(image, BETWEEN_GRID_X, chart::curve_colour(0)).size() <= 2u) << "hidden curve not drawn";
    // The first value, 0, starts the line on the x axis: halfway to the second point it has
    // risen half of the way to top + ch/6.
    const auto rising = rows_of(image, LEFT + 6, colour);
    EXPECT_TRUE(std::any_of(rising.begin(), rising.end(), [](int y) { return std::abs(y - 330) <= 2; }));
}

TEST_F(SpectrumChartPaint, DrawsNoCurveForAnEmptyOrAllHiddenList)
{
    const QImage bare = render();
    curves = {flat(1.0, false), flat(2.0, false)};
    EXPECT_EQ(render(), bare);
    curves = {flat(1.0, false), flat(2.0)};
    EXPECT_NE(render(), bare);
}

TEST_F(SpectrumChartPaint, KeepsColoursWhenACurveIsHiddenAndShiftsThemWhenOneIsRemoved)
{
    curves = {flat(3.0), flat(2.0), flat(1.0)};
    const QRectF plot = chart::plot_rect(SIZE, SIZE);

    curves[0].visible = false; // M = 2.4 from the second curve
    QImage image = render();
    EXPECT_TRUE(line_at(rows_of(image, BETWEEN_GRID_X, chart::curve_colour(1)),
                        chart::point_of(plot, 0, 2.0, 2.4).y()));
    EXPECT_TRUE(line_at(rows_of(image, BETWEEN_GRID_X, chart::curve_colour(2)),
                        chart::point_of(plot, 0, 1.0, 2.4).y()));

    curves.erase(curves.begin() + 1); // the last curve moves to position 1
    image = render();                 // M = 1.2
    EXPECT_TRUE(line_at(rows_of(image, BETWEEN_GRID_X, chart::curve_colour(1)), TOP + CH / 6.0));
    EXPECT_TRUE(rows_of(image, BETWEEN_GRID_X, chart::curve_colour(2)).empty());
}

TEST_F(SpectrumChartPaint, DrawsNegativeValuesAlongTheXAxis)
{
    curves = {flat(0.0, false), flat(-5.0)};
    const QImage image = render();
    EXPECT_TRUE(line_at(rows_of(image, BETWEEN_GRID_X, chart::curve_colour(1)), BOTTOM));
}
