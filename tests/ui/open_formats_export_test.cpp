// Export of the records table to .xlsx and CSV from the window, read back with openpyxl and
// Python's csv module; and the page's spectra as TM-27, CGATS and a PDF report.
#include "page_fixture.h"

#include "export/formats.h"

#include "export_readback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace vx::test {
namespace {

using exports::test::Reader;

class OpenFormatsExport : public PageTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

// Digits after the point in a table text; the file's number may differ from it by half a last digit.
double half_last_digit(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return 0.5 * std::pow(10.0, -(point < 0 ? 0.0 : double(text.size() - point - 1))) + 1e-9;
}

TEST_F(OpenFormatsExport, theChosenFilterPicksXlsxOrCsvWithItsSuffixAndTheFileHoldsTheTable)
{
    plug_identified(4, 0);
    page->set_language(records::Language::English);
    struct Case {
        QString chosen_name;
        QString filter;
        QString written_name;
        Reader reader;
    };
    for (const Case& c : {Case{"records", "Excel workbook (*.xlsx)", "records.xlsx", Reader::openpyxl},
                          Case{"records.CSV", "CSV (*.csv)", "records.CSV", Reader::python_csv}}) {
        SCOPED_TRACE(c.written_name.toStdString());
        dialogs.asked.clear();
        load({sim::sample_record(4, 0, 0), sim::sample_record(4, 0, 1), sim::sample_record(4, 0, 2)},
             {"Test 1", "Test 2", "Test 3"});
        const QStringList expected_header = exported_header();
        const std::vector<QStringList> expected_rows = exported_rows();

        dialogs.files = {path(c.chosen_name)};
        dialogs.chosen_filters = {c.filter};
        EXPECT_TRUE(page->export_excel());
        ASSERT_EQ(dialogs.of_kind(Asked::SaveFile).size(), 1u);
        EXPECT_EQ(dialogs.of_kind(Asked::SaveFile).front().filter,
                  QString::fromStdString(exports::dialog_filters()));
        EXPECT_EQ(dialogs.informations(), std::vector<QString>{"Exporting data success!"});
        EXPECT_EQ(page->model()->rowCount(), 0);
        ASSERT_TRUE(QFile::exists(path(c.written_name)));
        ASSERT_FALSE(QFile::exists(path(c.written_name) + QStringLiteral(".xls")));

        const exports::test::Reading read =
            exports::test::read_back(c.reader, QFile::encodeName(path(c.written_name)).toStdString());
        EXPECT_EQ(read.rows, 4);
        EXPECT_EQ(read.columns, expected_header.size());
        for (int col = 0; col < expected_header.size(); ++col)
            EXPECT_EQ(QString::fromStdString(read.cells.at({0, col}).text), expected_header[col]) << col;
        int numbers = 0;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < expected_header.size(); ++col) {
                const exports::test::ReadCell& got = read.cells.at({r + 1, col});
                const QString& want = expected_rows[size_t(r)][col];
                if (got.is_number) {
                    ++numbers;
                    EXPECT_NEAR(got.number, want.toDouble(), half_last_digit(want)) << r << "," << col;
                } else {
                    EXPECT_EQ(QString::fromStdString(got.text), want) << r << "," << col;
                }
            }
        if (c.reader == Reader::openpyxl) {
            EXPECT_GT(numbers, 0); // measured values calculate in the workbook
        }
        dialogs.asked.clear();
    }
}

TEST_F(OpenFormatsExport, filesOfSpectraAndTheReportAreWrittenFromThePagesRecords)
{
    plug_identified(4, 0);
    page->set_language(records::Language::English);
    struct Case {
        QString filter;
        QString written_name;
        QByteArray starts_with;
    };
    // Three records: the TM-27 documents go into a .zip.
    for (const Case& c : {Case{"IES TM-27-14 (*.spdx *.zip)", "spectra.zip", "PK\x03\x04"},
                          Case{"CGATS.17 (*.cgats)", "spectra.cgats", "SPECT\n"},
                          Case{"PDF report (*.pdf)", "spectra.pdf", "%PDF-"}}) {
        SCOPED_TRACE(c.written_name.toStdString());
        dialogs.asked.clear();
        load({sim::sample_record(4, 0, 0), sim::sample_record(4, 0, 1), sim::sample_record(4, 0, 2)},
             {"Test 1", "Test 2", "Test 3"});
        dialogs.files = {path("spectra")};
        dialogs.chosen_filters = {c.filter};
        EXPECT_TRUE(page->export_excel());
        EXPECT_EQ(dialogs.informations(), std::vector<QString>{"Exporting data success!"});
        QFile file(path(c.written_name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.starts_with));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{c.written_name});
        file.remove();
    }
}

} // namespace
} // namespace vx::test
