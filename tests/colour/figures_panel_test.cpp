#include "ui/spectrum_figures_model.h"
#include "ui/spectrum_figures_panel.h"

#include "colour/figures.h"
#include "colour/figure_table.h"
#include "ui/ui_texts.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <limits>

#include <QTableView>

#include <string>
#include <vector>

using namespace vx::ui;
using vx::colour::Figure;
using vx::records::Language;

namespace {

int row_of(Figure figure)
{
    const auto& catalogue = vx::colour::figure_catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].figure == figure)
            return static_cast<int>(i);
    return -1;
}

FiguresColumn column(QString title, std::vector<double> values)
{
    return {std::move(title), {vx::colour::spectrum_metrics(values), std::nullopt}, {}, {}, {}};
}

std::string cell(const SpectrumFiguresModel& model, Figure figure, int col)
{
    return model.data(model.index(row_of(figure), col), Qt::DisplayRole).toString().toStdString();
}

QString row_title(const SpectrumFiguresModel& model, int row)
{
    return model.headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
}

class FiguresPanel : public ::testing::Test {
protected:
    QApplication& app = vx::test::qt_app();
};

} // namespace

TEST_F(FiguresPanel, ShowsOneColumnPerCurveWithEveryFigureAndADashWhereThereIsNone)
{
    SpectrumFiguresModel model(Language::English);
    model.set_columns({column("1", std::vector<double>(31, 1.0)), column("2", std::vector<double>(31, 0.0))});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), static_cast<int>(vx::colour::FIGURE_COUNT) + 3) << "three flags after the figures";
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "2");

    // An estimate shows its spread; the flat hold is all but exact for a flat spectrum.
    EXPECT_EQ(cell(model, Figure::x, 0), "≈ 0.3333 (±0.0000)");
    EXPECT_EQ(cell(model, Figure::cct, 0), "≈ 5456 K (±0)"); // equal-energy white, 5455.6 K
    EXPECT_EQ(cell(model, Figure::peak_wavelength, 0), "≤ 400") << "the top at the first point: the true one may lie below";
    EXPECT_EQ(cell(model, Figure::blue_share, 0), "27.3");
    EXPECT_EQ(cell(model, Figure::melanopic_edi, 0), "—") << "no illuminance given";
    EXPECT_EQ(cell(model, Figure::ppfd, 0), "—") << "a relative spectrum has no PPFD";
    for (const auto& info : vx::colour::figure_catalogue()) {
        const bool beyond = info.certainty == vx::colour::Certainty::needs_wider_range;
        EXPECT_EQ(cell(model, info.figure, 1), beyond ? "needs light above 700 nm" : "—")
            << info.key << " of a dark spectrum";
    }
    EXPECT_EQ(model.data(model.index(SpectrumFiguresModel::narrow_lines_row(), 0), Qt::DisplayRole).toString(), "No");
}

TEST_F(FiguresPanel, EstimatesCarryTheirMarkAndTheReasonInBothLanguages)
{
    for (const vx::records::LanguageRow& row : vx::records::languages()) {
        const Language language = row.language;
        SpectrumFiguresModel model(language);
        const QString cct = row_title(model, row_of(Figure::cct));
        const QString peak = row_title(model, row_of(Figure::peak_wavelength));
        EXPECT_TRUE(cct.startsWith("≈ ")) << cct.toStdString();
        EXPECT_TRUE(cct.endsWith("(K)")) << cct.toStdString();
        EXPECT_FALSE(peak.startsWith("≈")) << "the peak lies inside the measured range";
        EXPECT_EQ(model.headerData(row_of(Figure::ra), Qt::Vertical, Qt::ToolTipRole).toString().toStdString(),
                  vx::records::text(&vx::records::Texts::estimate_note, language));
        EXPECT_FALSE(model.headerData(row_of(Figure::red_share), Qt::Vertical, Qt::ToolTipRole).isValid());
    }
    EXPECT_TRUE(row_title(SpectrumFiguresModel(Language::Chinese), row_of(Figure::cct)).contains("相关色温"));
}

TEST_F(FiguresPanel, ShowsTheMetersOwnColourTemperatureAndRaWithTheDifference)
{
    FiguresColumn c = column("1", std::vector<double>(31, 1.0)); // 5455.6 K
    c.meter_cct_k = 5400.0;
    c.meter_ra = 97.25;
    SpectrumFiguresModel english(Language::English), chinese(Language::Chinese);
    english.set_columns({c});
    chinese.set_columns({c});
    EXPECT_EQ(cell(english, Figure::cct, 0), "≈ 5456 K (±0) (meter 5400, Δ +56)");
    EXPECT_EQ(cell(chinese, Figure::cct, 0), "≈ 5456 K (±0) (仪器 5400, Δ +56)");
    const std::string ra = cell(english, Figure::ra, 0);
    EXPECT_NE(ra.find("(meter 97.2, Δ "), std::string::npos) << ra; // 97.25 rounds to even
    EXPECT_EQ(cell(english, Figure::x, 0), "≈ 0.3333 (±0.0000)") << "no meter value beside other figures";

    // A meter reading that is not a number compares with nothing.
    for (const double reading : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()}) {
        c.meter_cct_k = reading;
        english.set_columns({c});
        EXPECT_EQ(cell(english, Figure::cct, 0), "≈ 5456 K (±0)") << reading;
    }
}

TEST_F(FiguresPanel, TheNoteExplainsNarrowLinesOnlyWhenACurveHasThem)
{
    SpectrumFiguresPanel panel(Language::English);
    std::vector<double> spike(31, 0.0);
    spike[15] = 1.0;
    panel.set_columns({column("1", std::vector<double>(31, 1.0))});
    const std::string_view lines = vx::records::text(&vx::records::Texts::narrow_lines_note, Language::English);
    const QString plain = panel.note_text();
    EXPECT_TRUE(plain.startsWith("≈"));
    EXPECT_FALSE(plain.contains(qstring(lines)));

    panel.set_columns({column("1", std::vector<double>(31, 1.0)), column("2", spike)});
    EXPECT_TRUE(panel.note_text().contains(qstring(lines)));
    const auto& model = panel.model();
    EXPECT_EQ(model.data(model.index(SpectrumFiguresModel::narrow_lines_row(), 1), Qt::DisplayRole).toString(), "Yes");
    EXPECT_EQ(panel.table().model(), &panel.model());
}
