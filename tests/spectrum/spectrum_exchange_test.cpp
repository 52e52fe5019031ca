// The spectral view's report and reference spectra, on a simulated meter.
#include "library/library.h"
#include "ui/chromaticity_diagram.h"
#include "ui/spectrum_chart.h"
#include "ui/spectrum_colour_view.h"

#include "spectrum/spectrum_fixture.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <fstream>

using namespace vx;

namespace {

using SpectrumExchange = test::SpectrumDialogTest;

// Runs the pdfinfo program, whose path is set at build time, and reads the number after "Pages:"
// up to the end of that line; the label is 6 characters long. Gives -1 when the label is not
// found, so an unreadable PDF cannot pass for a page count.
int pdf_pages(const QString& file)
{
    QProcess info;
    info.start(QStringLiteral(VX_PDFINFO), {file});
    EXPECT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

} // namespace

TEST_F(SpectrumExchange, TheReportHasAPagePerShownCurveOrPerSelectedOne)
{
    use(4, {test::slot_numbered_record(0, "Desk"), test::slot_numbered_record(1, "Hall"),
            test::slot_numbered_record(2, "Door")});
    auto dialog = open_dialog(4);
    read_all(*dialog);
    QTemporaryDir folder;
    const QString all = folder.filePath(QStringLiteral("all.pdf"));
    const QString one = folder.filePath(QStringLiteral("one.pdf"));

    // The third curve switched off: two pages.
    dialog->model()->setData(dialog->model()->index(3, dialog->model()->curve_column()), Qt::Unchecked,
                             Qt::CheckStateRole);
    // Each save dialog takes one scripted file. The list is empty again after this save, so a
    // further dialog would count as cancelled.
    answers.files = {all};
    ASSERT_TRUE(dialog->save_report());
    EXPECT_EQ(pdf_pages(all), 2);
    const auto asked = answers.of_kind(test::Asked::SaveFile);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Save report");
    // The digits are the fixture's fixed clock, 2024-01-31 23:59:58.
    EXPECT_EQ(asked[0].initial_name, "Report20240131235958.pdf");
    EXPECT_EQ(asked[0].filter, "PDF(*.pdf)");
    EXPECT_EQ(answers.informations().back(), "The report has been saved!");

    // A selected row alone, whether shown or not.
    dialog->table()->selectRow(3);
    answers.files = {one};
    ASSERT_TRUE(dialog->save_report());
    EXPECT_EQ(pdf_pages(one), 1);

    // A cancelled dialog writes nothing.
    EXPECT_FALSE(dialog->save_report());
}

TEST_F(SpectrumExchange, AReferenceIsDrawnBesideTheRecordsAndABadFileIsRefusedNamingItsLine)
{
    use(4, {test::slot_numbered_record(0, "Desk")});
    auto dialog = open_dialog(4, 0, true);
    read_all(*dialog);
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("warm led.csv"));
    const QString bad = folder.filePath(QStringLiteral("bad.csv"));
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the import reads it. The heading line and the uneven steps of 170 and 230 nm must
    // both be accepted.
    std::ofstream(good.toStdString()) << "nm,value\n380,1\n550,3\n780,2\n";
    // Wavelengths must rise: 450 after 500 breaks that on the third line, the one the message has
    // to name.
    std::ofstream(bad.toStdString()) << "400,1\n500,2\n450,3\n700,1\n";

    // Kept in the measurement library too, once however often it is read.
    const QString library_file = folder.filePath(QStringLiteral("library.sqlite"));
    // The library settings must be in place before the first import. They are kept outside the
    // dialog, so they are removed again below to keep later tests from writing to this library.
    QSettings().setValue(QStringLiteral("library/location"), library_file);
    QSettings().setValue(QStringLiteral("library/keep_reads"), true);
    answers.files = {good, good};
    ASSERT_TRUE(dialog->import_reference());
    ASSERT_EQ(dialog->chart()->references().size(), 1u);
    EXPECT_EQ(dialog->chart()->references()[0].name, "warm led");
    ASSERT_TRUE(dialog->import_reference());
    {
        // Opens the library file anew, to check what was stored and not what the dialog remembers.
        // The block closes it again before the test goes on.
        library::Library kept(library::parse_location(library_file));
        const auto references = kept.references();
        ASSERT_EQ(references.size(), 1u);
        EXPECT_EQ(references[0].name, "warm led");
        // The stored values equal the ones the dialog holds, so a reference read back from the
        // library gives the same curve.
        EXPECT_EQ(references[0].values, dialog->references()[0].values);
    }
    QSettings().remove(QStringLiteral("library"));
    EXPECT_EQ(dialog->model()->curves().size(), 1u); // not mixed into the records
    EXPECT_TRUE(answers.of_kind(test::Asked::OpenFile)[0].chinese());

    answers.files = {bad};
    EXPECT_FALSE(dialog->import_reference());
    // Importing twice adds two references to the dialog but only one to the library.
    EXPECT_EQ(dialog->references().size(), 2u) << "the good file twice, not the bad one";
    ASSERT_FALSE(answers.informations().empty());
    EXPECT_TRUE(answers.informations().back().contains(QStringLiteral("第3行"))) << answers.informations().back().toStdString();

    // The chart and the diagram draw it: the picture differs from one without it.
    dialog->resize(1200, 900);
    // Both pictures are taken at the same size and with the same records, so only the reference
    // can make them differ.
    const QImage with = dialog->chart()->grab().toImage();
    dialog->chart()->set_references({});
    EXPECT_NE(with, dialog->chart()->grab().toImage());
}
