#include "ui/chromaticity_diagram.h"
#include "ui/diagram_geometry.h"

#include "colour/planck.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <memory>

#include <QImage>

using namespace vx::ui;

namespace {
constexpr int WIDTH = 400, HEIGHT = 460;

class ChromaticityDiagramPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        diagram.resize(WIDTH, HEIGHT);
        diagram.set_curves(shared);
    }

    QImage render()
    {
        QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
        image.fill(Qt::white);
        diagram.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QPoint pixel_of(const QPointF& xy) const
    {
        return diagram::point_of(diagram::plot_rect(WIDTH, HEIGHT), xy.x(), xy.y()).toPoint();
    }

    // Whether any pixel within `radius` of `at` is dark (the black locus, anti-aliased).
    static bool dark_near(const QImage& image, QPoint at, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (image.pixelColor(at + QPoint(dx, dy)).lightness() < 80)
                    return true;
        return false;
    }

    QApplication& app = vx::test::qt_app();
    std::shared_ptr<SpectrumCurves> shared = std::make_shared<SpectrumCurves>();
    SpectrumCurves& curves = *shared; // changed in place, as the spectral model changes its list
    ChromaticityDiagram diagram;
};
} // namespace

TEST_F(ChromaticityDiagramPaint, DrawsTheSpectralLocusAndThePlanckianLocus)
{
    const QImage image = render();
    for (int nm : {460, 520, 560, 620})
        EXPECT_TRUE(dark_near(image, pixel_of(diagram::monochromatic(nm)), 1)) << nm << " nm on the locus";
    // The line of purples closes the locus between its ends.
    const QPointF purple = (diagram::monochromatic(380) + diagram::monochromatic(700)) / 2;
    EXPECT_TRUE(dark_near(image, pixel_of(purple), 1));
    // Inside the locus, away from every line, the diagram stays white.
    EXPECT_EQ(image.pixelColor(pixel_of({0.25, 0.55})), QColor(Qt::white));

    // The Planckian locus in its own colour, at a temperature between the marks.
    const QColor planck = image.pixelColor(pixel_of(diagram::planckian(2500)));
    EXPECT_GT(planck.red(), planck.blue() + 60) << "a warm brown line, not the black locus";
}

TEST_F(ChromaticityDiagramPaint, MarksEachShownCurveInItsColourAndNoHiddenOne)
{
    const QImage bare = render();
    curves = {SpectrumCurve{std::vector<double>(31, 1.0), false, {}},
              SpectrumCurve{std::vector<double>(31, 1.0), true, {}}};
    const QImage image = render();
    const QPoint at = pixel_of({1.0 / 3.0, 1.0 / 3.0});
    EXPECT_EQ(image.pixelColor(at), QColor(1, 100, 200)) << "position 1's colour at equal-energy white";
    EXPECT_EQ(bare.pixelColor(at), QColor(Qt::white));

    curves[1].visible = false;
    EXPECT_EQ(render(), bare) << "hidden curves leave no mark";
}

TEST_F(ChromaticityDiagramPaint, TheTitleFollowsTheLanguage)
{
    const QImage chinese = render();
    diagram.set_language(vx::records::Language::English);
    EXPECT_NE(render(), chinese);
}
