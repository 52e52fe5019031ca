#include "ui/spectrum_colour_view.h"

#include "ui/chromaticity_diagram.h"
#include "ui/colour_text.h"
#include "ui/spectrum_chart.h"
#include "ui/spectrum_figures_panel.h"

#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace vx::ui;
using vx::records::Language;

namespace {
class ColourView : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(400, 250);
        chart.set_curves(curves);
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(name); }

    QApplication& app = vx::test::qt_app();
    vx::test::ScriptedDialogs scripted;
    ScopedDialogs installed{scripted};
    QTemporaryDir dir;
    SpectrumCurves curves = {SpectrumCurve{std::vector<double>(31, 1.0), true, {}},
                             SpectrumCurve{std::vector<double>(31, 2.0), false, {}},
                             SpectrumCurve{std::vector<double>(31, 0.5), true, {}}};
    SpectrumChart chart;
};
} // namespace

TEST_F(ColourView, ListsTheFiguresOfEveryShownCurveUnderItsRecordsTitle)
{
    SpectrumColourView view(Language::English, chart);
    view.show_curves(curves, {{"1", 300.0, 5400.0, {}, {}, {}}, {"2", {}, {}, {}, {}, {}}, {"5", {}, {}, 96.0, {}, {}}});
    const auto& model = view.figures().model();
    ASSERT_EQ(model.columnCount(), 2) << "the hidden curve has no column";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "5");
    EXPECT_EQ(model.columns()[0].meter_cct_k, 5400.0);
    EXPECT_EQ(model.columns()[1].meter_ra, 96.0);
    ASSERT_TRUE(model.columns()[0].figures.metrics.melanopic_edi_lx) << "the record's illuminance gives the EDI";
    EXPECT_FALSE(model.columns()[1].figures.metrics.melanopic_edi_lx);

    curves[2].visible = false;
    view.show_curves(curves, {{"1", {}, {}, {}, {}, {}}, {"2", {}, {}, {}, {}, {}}, {"5", {}, {}, {}, {}, {}}});
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_FALSE(model.columns()[0].figures.metrics.melanopic_edi_lx) << "no figure kept from another illuminance";
    curves[0].values.assign(31, 0.0);
    view.show_curves(curves, {});
    EXPECT_FALSE(model.columns()[0].figures.metrics.x) << "no figure kept from another spectrum";

    // Thousands of records: the table lists the first shown ones, the diagram marks them all.
    const SpectrumCurves many(500, SpectrumCurve{std::vector<double>(31, 1.0), true, {}});
    view.show_curves(many, {});
    EXPECT_EQ(static_cast<std::size_t>(model.columnCount()), SpectrumColourView::MAX_FIGURE_COLUMNS);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "1");
}

TEST_F(ColourView, SavesTheChartOrTheDiagramWhereTheUserChooses)
{
    SpectrumColourView view(Language::Chinese, chart);
    view.resize(400, 700);
    view.show_curves(curves, {});
    scripted.files = {path("chart.png"), path("diagram.svg")};
    view.save_chart();
    view.save_diagram();
    ASSERT_EQ(scripted.asked.size(), 2u);
    EXPECT_TRUE(scripted.asked[0].chinese());
    EXPECT_EQ(scripted.asked[0].filter, "PNG (*.png);;SVG (*.svg)");
    EXPECT_EQ(QImage(path("chart.png")).size(), chart.size());
    QFile svg(path("diagram.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));

    // A name typed without a suffix under the SVG kind is saved as SVG, under a name that says so.
    scripted.files = {path("typed")};
    scripted.chosen_filters = {"SVG (*.svg)"};
    view.save_diagram();
    QFile typed(path("typed.svg"));
    ASSERT_TRUE(typed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(typed.readAll().contains("<svg"));
    EXPECT_FALSE(QFileInfo::exists(path("typed")));
}

TEST_F(ColourView, ACancelledChoiceSavesNothingAndAFailedSaveSaysSo)
{
    SpectrumColourView view(Language::English, chart);
    view.save_chart(); // no file chosen: cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(scripted.shown().empty());

    scripted.files = {path("no-such-folder/chart.png")};
    view.save_chart();
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].text, QStringLiteral("The picture could not be saved!"));
}
