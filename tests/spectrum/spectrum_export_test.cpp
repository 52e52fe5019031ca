/*
 * Checks what the dialog's export writes by reading the files back and comparing them with the
 * table. Each test fills the table from the simulated meter or with add_curve(), scripts the file
 * names and the Yes or No answers, and then exports directly or through a read that first offers
 * to save. A successful export empties the table, so expected texts must be taken before it.
 */
#include "spectrum_fixture.h"
#include "support/xls_cells.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;

namespace {
// Adds a temporary folder to the dialog fixture; it is deleted with its files when the test ends.
// file() only builds a path in it and creates nothing, so a test can also name a file that must
// not exist.
class SpectrumExportTest : public SpectrumDialogTest {
protected:
    QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};
} // namespace

TEST_F(SpectrumExportTest, ExportsNothingWithTheHeaderRowAlone)
{
    use(4, {});
    auto dialog = open_dialog(4);
    // With no curves the export gives up before the file dialog, hence no question either.
    EXPECT_FALSE(dialog->export_excel());
    EXPECT_TRUE(answers.asked.empty());
}

TEST_F(SpectrumExportTest, WritesWhatTheTableShowsAndGoesBackToTheHeaderRow)
{
    use(4, {slot_numbered_record(0, "Desk"), slot_numbered_record(1.5, "Lamp"), slot_numbered_record(3, "Shelf")});
    auto dialog = open_dialog(4, 0, true);
    read_all(*dialog);
    ui::SpectrumModel& table = *dialog->model();
    ASSERT_EQ(table.rowCount(), 4);
    // An edited name is written as it reads.
    ASSERT_TRUE(table.setData(table.index(2, 1), QStringLiteral("窗边 m² No")));
    // The argument is the table row, not the curve index: this removes "Desk", and the rows
    // numbered 2 and 3 remain.
    dialog->delete_curve(1);

    // Given without a suffix; the export adds .xls, as the name read back below shows.
    answers.files = {file("spectrum")};
    ASSERT_TRUE(dialog->export_excel());

    ASSERT_GE(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0].kind, Asked::SaveFile);
    EXPECT_EQ(answers.asked[0].title, "保存数据到Excel");
    EXPECT_EQ(answers.asked[0].initial_name, "Data20240131235958");
    EXPECT_EQ(answers.informations(), std::vector<QString>{"导出数据成功！"});

    const XlsCells sheet = read_xls_cells(file("spectrum.xls"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.sheets, QStringList{"Sheet1"});
    ASSERT_EQ(sheet.rows(), 3); // header row and the two rows left: table row r is sheet row r
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(sheet.columns(row), 33) << "number, name and 31 wavelengths";
    EXPECT_EQ(sheet.at(0, 0), "序号");
    EXPECT_EQ(sheet.at(0, 1), "名称");
    EXPECT_EQ(sheet.at(0, 2), "400nm");
    EXPECT_EQ(sheet.at(0, 32), "700nm");
    EXPECT_EQ(sheet.at(1, 0), "2");
    EXPECT_EQ(sheet.at(1, 1), "窗边 m² No");
    EXPECT_EQ(sheet.at(2, 0), "3");
    EXPECT_EQ(sheet.at(2, 1), "Shelf");
    EXPECT_EQ(sheet.at(1, 2), "16.8"); // slot 15 + 0.25 + 1.5, one decimal, ties to even
    // Column 4 is j 2, slot 17: 17.25 + 3 = 20.25, written with the 3 decimals of its unit. The
    // trailing zero shows that the text of the table is exported.
    EXPECT_EQ(sheet.at(2, 4), "20.250");

    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_TRUE(dialog->curves().empty());
}

TEST_F(SpectrumExportTest, TheCsvFilterWritesTheTableAsCsvUnderItsSuffix)
{
    use(4, {slot_numbered_record(0, "Desk"), slot_numbered_record(3, "Shelf")});
    auto dialog = open_dialog(4, 0, true);
    read_all(*dialog);
    const ui::SpectrumModel& table = *dialog->model();
    ASSERT_EQ(table.rowCount(), 3);
    // Collected up to the curve column, because the switch and the button are not exported.
    std::vector<QStringList> shown; // the header row and both records, as the table shows them
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < table.curve_column(); ++column)
            texts << table.index(row, column).data().toString();
        shown.push_back(texts);
    }

    answers.files = {file("spectrum")};
    // The chosen filter decides the format and the suffix, so the same bare name now becomes
    // spectrum.csv.
    answers.chosen_filters = {QStringLiteral("CSV (*.csv)")};
    ASSERT_TRUE(dialog->export_excel());
    EXPECT_EQ(answers.informations(), std::vector<QString>{"导出数据成功！"});
    ASSERT_FALSE(QFile::exists(file("spectrum.xls")));

    QFile csv(file("spectrum.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(csv.readAll());
    // Accepts the file with or without a byte order mark; left in place, it would stick to the
    // first heading and break the comparison.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting after a final CRLF leaves one empty piece at the end, which is checked and taken
    // off before the lines are counted.
    ASSERT_EQ(lines.takeLast(), QString()); // every line ends with CRLF, the last one too
    ASSERT_EQ(lines.size(), 3);
    // A plain split is enough, because no heading, name or number here contains a comma.
    EXPECT_EQ(lines[0].split(','), shown[0]);
    EXPECT_EQ(lines[0].split(',').value(2), QStringLiteral("400nm"));
    for (int row = 1; row < 3; ++row)
        EXPECT_EQ(lines[row].split(','), shown[std::size_t(row)]) << row;
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(SpectrumExportTest, FamiliesWithoutNamesExportThirtyTwoColumnsInEnglish)
{
    use(5, {slot_numbered_record()});
    auto dialog = open_dialog(5);
    read_all(*dialog);
    // The upper-case suffix is recognised: the file is found under exactly this name, with no
    // second .xls added.
    answers.files = {file("five.XLS")};
    ASSERT_TRUE(dialog->export_excel());
    EXPECT_EQ(answers.asked[0].title, "Save Data to Excel");
    const XlsCells sheet = read_xls_cells(file("five.XLS"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // 32 columns are the number and 31 wavelengths, so 700nm is at index 31.
    EXPECT_EQ(sheet.columns(0), 32);
    EXPECT_EQ(sheet.at(0, 0), "NO");
    EXPECT_EQ(sheet.at(0, 31), "700nm");
    EXPECT_EQ(sheet.at(1, 0), "1");
}

TEST_F(SpectrumExportTest, AGivenUpExportBeforeAReadDropsTheRowsAndTheReadGoesOn)
{
    use(2, {slot_numbered_record(), slot_numbered_record(1)});
    auto dialog = open_dialog(2);
    dialog->add_curve(std::vector<double>(31, 9.0));
    dialog->add_curve(std::vector<double>(31, 8.0));

    // No file is scripted, so the save dialog is cancelled and the second question follows.
    answers.answers = {true, false}; // save first? Yes; cancelled save: try again? No
    read_all(*dialog);
    ASSERT_EQ(answers.questions().size(), 2u);
    EXPECT_EQ(answers.questions()[0], "Importing Data Will First Clear the List. Do You Want to Save the Data?");
    EXPECT_EQ(answers.questions()[1], "Exporting data failed, do you want to save the data again?");
    ASSERT_EQ(dialog->curves().size(), 2u);
    // 15.25 is slot 15 of the first record, so the old rows of 9.0 and 8.0 are gone and the read
    // went on.
    EXPECT_DOUBLE_EQ(dialog->curves()[0].values[0], 15.25);
}

TEST_F(SpectrumExportTest, ARetriedExportBeforeAReadSavesTheOldRowsFirst)
{
    use(2, {slot_numbered_record()});
    auto dialog = open_dialog(2);
    dialog->add_curve(std::vector<double>(31, 9.0));

    answers.answers = {true, true}; // save first? Yes; cancelled save: try again? Yes
    // The empty name cancels the first save dialog; the retry takes the second name.
    answers.files = {QString(), file("old")};
    read_all(*dialog);
    const XlsCells sheet = read_xls_cells(file("old.xls"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // The file holds the old 9.0, not the 15.25 that was read, so the save was complete before the
    // read replaced the rows.
    EXPECT_EQ(sheet.at(1, 1), "9.0");
    ASSERT_EQ(dialog->curves().size(), 1u);
    EXPECT_DOUBLE_EQ(dialog->curves()[0].values[0], 15.25);
}

TEST_F(SpectrumExportTest, AFailedWriteAsksAgainAndNoGoesBackToTheHeaderRow)
{
    use(2, {});
    auto dialog = open_dialog(2);
    dialog->add_curve(std::vector<double>(31, 9.0));
    // The folder does not exist and the export does not create it, so opening the file for writing
    // fails.
    answers.files = {file("missing-folder/x.xls")};
    EXPECT_FALSE(dialog->export_excel());
    // This question has no scripted answer and counts as No. The rows are dropped then, although
    // nothing was written.
    EXPECT_EQ(answers.questions(), std::vector<QString>{"Exporting data failed, do you want to save the data again?"});
    EXPECT_EQ(dialog->model()->rowCount(), 1);
    EXPECT_TRUE(dialog->curves().empty());
    EXPECT_FALSE(QFile::exists(file("missing-folder/x.xls")));
}
