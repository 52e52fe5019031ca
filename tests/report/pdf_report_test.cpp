// The PDF report: one page per record, text a reader can find, and a first page that a person
// sees drawn (rendered by pdftoppm, checked here for size and ink; look at it by eye too).
#include "report/pdf_report.h"

#include "colour/planck.h"
#include "colour/grid_spectrum.h"
#include "records/family_profiles.h"
#include "records/value_text.h"
#include "report/report_page.h"
#include "support/qt_app.h"

#include "exchange_fixture.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::report;

namespace {

const QDateTime DOWNLOADED(QDate(2026, 12, 18), QTime(9, 15, 0));

// A set whose records hold warm and cool black bodies, with the meter's own readings.
records::RecordSet lit_set()
{
    records::RecordSet set = exchange::test::spectral_set({"Warm white", "Cool"});
    set.unit_numbers[0] = 0; // illuminance in lx
    set.unit_numbers[4] = 4; // CCT in K
    const int first = *set.family->find_mode(0)->spectrum_slot;
    const double kelvin[] = {3000.0, 6500.0};
    for (std::size_t r = 0; r < 2; ++r) {
        const colour::GridSpectrum full = colour::planck_spectrum(kelvin[r]);
        for (int j = 0; j < 31; ++j) {
            const double nm = 400.0 + 10.0 * j;
            const double v = full[static_cast<std::size_t>((nm - colour::cie::FIRST_NM) / colour::cie::STEP_NM)];
            set.records[r].values[static_cast<std::size_t>(first + j)] = protocol::Value(static_cast<float>(v * 40.0));
        }
        set.records[r].values[0] = protocol::Value(512.5F);                          // illuminance
        set.records[r].values[4] = protocol::Value(static_cast<float>(kelvin[r] - 12)); // the meter's CCT
        set.records[r].values[10] = protocol::Value(97.5F);                              // the meter's Ra
    }
    return set;
}

QString run(const char* program, const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(program), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program;
    EXPECT_EQ(process.exitCode(), 0) << program << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(PdfReport, EachRecordIsAPageWhoseTextAReaderFinds)
{
    test::qt_app();
    QTemporaryDir folder;
    const records::RecordSet set = lit_set();
    const auto pages = report_records(set, exchange::test::catalogue(), DOWNLOADED);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_TRUE(pages[0].metrics.cct_k && pages[0].metrics.ra);

    for (const records::LanguageRow& row : records::languages()) {
        const records::Language language = row.language;
        const auto file = exchange::test::path_in(folder, language == records::Language::English ? "en.pdf" : "cn.pdf");
        write_pdf_report(pages, file, language);
        const QString path = QString::fromStdString(file.string());
        EXPECT_TRUE(run(VX_PDFINFO, {path}).contains(QRegularExpression("Pages:\\s+2\\n")));

        const QString text = run(VX_PDFTOTEXT, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                QStringLiteral("1"), path, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("21045007"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Warm white")));
        EXPECT_TRUE(text.contains(QStringLiteral("2026-12-18 09:15:00")));
        EXPECT_TRUE(text.contains(QStringLiteral("1.05")));
        // The figures from the spectrum and the meter's own reading beside them.
        EXPECT_TRUE(text.contains(QString::fromStdString(records::value_text(*pages[0].metrics.cct_k, 0)) + " K"));
        EXPECT_TRUE(text.contains(QString::fromStdString(records::value_text(*pages[0].metrics.ra, 1))));
        EXPECT_TRUE(text.contains(QStringLiteral("2988 K")));
        EXPECT_TRUE(text.contains(QStringLiteral("512.5 lx")));
        EXPECT_TRUE(text.contains(QStringLiteral("R14")));
        EXPECT_TRUE(text.contains(language == records::Language::English ? QStringLiteral("Spectral measurement report")
                                                                          : QStringLiteral("光谱测量报告")))
            << text.toStdString();
    }
}

TEST(PdfReport, TheFirstPageRendersAsAnA4PictureWithInkOnIt)
{
    test::qt_app();
    QTemporaryDir folder;
    const auto pages = report_records(lit_set(), exchange::test::catalogue(), DOWNLOADED);
    const auto file = exchange::test::path_in(folder, "report.pdf");
    write_pdf_report(pages, file, records::Language::English);
    const QString prefix = QString::fromStdString(exchange::test::path_in(folder, "page").string());
    run(VX_PDFTOPPM, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                      QString::fromStdString(file.string()), prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 595);
    EXPECT_EQ(page.height(), 842);
    // Ink in each quarter: header, chart, diagrams and figures all drew something.
    for (int quarter = 0; quarter < 4; ++quarter) {
        int ink = 0;
        for (int y = quarter * page.height() / 4; y < (quarter + 1) * page.height() / 4; ++y)
            for (int x = 0; x < page.width(); ++x)
                ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        EXPECT_GT(ink, 1500) << "quarter " << quarter;
    }
}

TEST(PdfReport, AnEstimatedFigureIsMarkedAndAMissingOneShownAsADash)
{
    test::qt_app();
    records::RecordSet set = lit_set();
    auto pages = report_records(set, exchange::test::catalogue(), DOWNLOADED);
    const auto rows = figure_rows(pages[0], records::Language::English);
    bool cct_marked = false, peak_unmarked = false;
    for (const FigureRow& row : rows) {
        cct_marked |= row.title == QStringLiteral("≈ CCT");
        peak_unmarked |= row.title == QStringLiteral("Peak wavelength");
    }
    EXPECT_TRUE(cct_marked);
    EXPECT_TRUE(peak_unmarked);

    // Darkness: no figure at all, every computed cell a dash.
    pages[0].metrics = {};
    for (const FigureRow& row : figure_rows(pages[0], records::Language::English)) {
        if (!row.computed.isEmpty()) {
            EXPECT_EQ(row.computed, QStringLiteral("—")) << row.title.toStdString();
        }
    }
}
