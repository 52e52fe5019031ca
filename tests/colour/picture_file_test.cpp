#include "ui/chromaticity_diagram.h"
#include "ui/picture_file.h"
#include "ui/spectrum_chart.h"

#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace vx::ui;

namespace {
class PictureFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        curves = {SpectrumCurve{std::vector<double>(31, 1.0), true, {}}};
        chart.resize(500, 300);
        chart.set_curves(curves);
        diagram.resize(360, 400);
        diagram.set_curves(curves);
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(name); }

    QApplication& app = vx::test::qt_app();
    QTemporaryDir dir;
    SpectrumCurves curves;
    SpectrumChart chart;
    ChromaticityDiagram diagram;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST_F(PictureFile, APngHoldsWhatTheWidgetPaintsAtItsSize)
{
    save_picture(chart, path("chart.png"));
    QImage saved(path("chart.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(500, 300));
    QImage painted(chart.size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    chart.render(&painted);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), painted);
}

TEST_F(PictureFile, AnSvgNameGivesAVectorDrawing)
{
    for (const char* name : {"diagram.svg", "diagram.SVG"}) {
        save_picture(diagram, path(name));
        const QByteArray svg = contents(path(name));
        EXPECT_TRUE(svg.contains("<svg")) << name;
        EXPECT_TRUE(svg.contains("viewBox=\"0 0 360 400\"")) << name;
        EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path")) << "lines stay lines";
    }
}

TEST_F(PictureFile, AFailedSaveThrowsAndLeavesWhatWasThere)
{
    EXPECT_ANY_THROW(save_picture(chart, path("missing-folder/chart.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.svg"));
    EXPECT_ANY_THROW(save_picture(diagram, path("taken.svg")));
    EXPECT_TRUE(QFileInfo(path("taken.svg")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken.svg"})
        << "no temporary file left behind";
}

TEST(PicturePath, aNameWithoutAPictureSuffixTakesTheChosenKindsSoBytesAndNameAgree)
{
    const struct {
        const char* typed;
        const char* filter;
        const char* saved;
    } cases[] = {
        {"/d/chart", "SVG (*.svg)", "/d/chart.svg"},
        {"/d/chart", "PNG (*.png)", "/d/chart.png"},
        {"/d/chart", "", "/d/chart.png"},
        {"/d/chart.v2", "SVG (*.svg)", "/d/chart.v2.svg"},
        {"/d/chart.PNG", "SVG (*.svg)", "/d/chart.PNG"},
        {"/d/chart.Svg", "PNG (*.png)", "/d/chart.Svg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picture_path(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter)), QString::fromUtf8(c.saved))
            << c.typed << " / " << c.filter;
    }
}
