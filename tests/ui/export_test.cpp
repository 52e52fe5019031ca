// Export of the records table to an .xls workbook, read back with xlrd.
#include "page_fixture.h"
#include "support/xls_cells.h"

#include "ui/excel_export.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace vx::test {
namespace {

class Export : public PageTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }
    // `n` rows loaded as a read loads them.
    void load_rows(int n)
    {
        core::ReadResult result;
        result.unit_numbers = page->unit_numbers();
        result.mode = page->mode();
        result.records.assign(static_cast<std::size_t>(n), protocol::Bytes(196, 0));
        // Every slice at once, as the read's events would place them.
        for (ui::MoreSlices more = page->_records_loaded(result); more && more();) {
        }
        ASSERT_EQ(page->model()->rowCount(), n);
    }

    QTemporaryDir folder;
};

TEST(ExportNames, theSuffixRuleKeepsAnyXlsCaseAndAppendsOtherwise)
{
    const auto& formats = vx::exports::format_by_id;
    const auto with_xls_suffix = [&](const QString& name) { return vx::ui::with_suffix(name, *formats("xls")); };
    EXPECT_EQ(with_xls_suffix("a/data.XLS"), QStringLiteral("a/data.XLS"));
    EXPECT_EQ(with_xls_suffix("a/data.xLs"), QStringLiteral("a/data.xLs"));
    EXPECT_EQ(with_xls_suffix("a/data"), QStringLiteral("a/data.xls"));
    EXPECT_EQ(with_xls_suffix("a/data.xlsx"), QStringLiteral("a/data.xlsx.xls"));
    EXPECT_EQ(vx::ui::with_suffix("a/data.XLSX", *formats("xlsx")), QStringLiteral("a/data.XLSX"));
    EXPECT_EQ(vx::ui::with_suffix("a/data.xls", *formats("xlsx")), QStringLiteral("a/data.xls.xlsx"));
    EXPECT_EQ(vx::ui::with_suffix("a/data", *formats("csv")), QStringLiteral("a/data.csv"));
    EXPECT_EQ(vx::ui::proposed_file_name(QDateTime(QDate(2024, 1, 31), QTime(7, 5, 9))),
              QStringLiteral("Data20240131070509"));
}

TEST_F(Export, anEmptyTableExportsNothingAndAsksNothing)
{
    plug_identified(1, 0);
    EXPECT_FALSE(page->export_excel());
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(Export, aCancelledSaveAsksAgainOnYesAndDropsTheRowsOnNo)
{
    plug_identified(1, 0);
    load({sim::make_record({1.0})});
    dialogs.answers = {true, false}; // try again, then give up
    EXPECT_FALSE(page->export_excel());
    EXPECT_EQ(page->model()->rowCount(), 0);
    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[0].kind, Asked::SaveFile);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("保存数据到Excel"));
    EXPECT_EQ(dialogs.asked[0].filter, QString::fromStdString(exports::dialog_filters()));
    EXPECT_EQ(dialogs.asked[1].text, QStringLiteral("导出数据失败，是否重新保存数据？"));
    EXPECT_EQ(dialogs.asked[2].kind, Asked::SaveFile);
    EXPECT_EQ(dialogs.asked[3].kind, Asked::Question);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(Export, familyFourWritesEditedNamesFlatHeadersAndNoOperationColumn)
{
    plug_identified(4, 0);
    page->set_language(records::Language::English);
    page->set_clock([] { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)); });
    load({sim::sample_record(4, 0, 0), sim::sample_record(4, 0, 1), sim::sample_record(4, 0, 2)},
         {"Test 1", "Test 2", "Test 3"});
    ASSERT_TRUE(page->model()->setData(page->model()->index(1, 0), QStringLiteral("Edited 名")));
    const QStringList expected_header = exported_header();
    const std::vector<QStringList> expected_rows = exported_rows();
    ASSERT_TRUE(expected_header[1].contains(' ')); // "Illuminance (lx)" was two lines

    dialogs.files = {path("records")};
    EXPECT_TRUE(page->export_excel());
    EXPECT_EQ(dialogs.asked.front().initial_name, QStringLiteral("Data20240229235958"));
    EXPECT_EQ(dialogs.asked.front().title, QStringLiteral("Save Data to Excel"));
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"Exporting data success!"});
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(page->model()->columnCount(), 15);

    const XlsCells sheet = read_xls_cells(path("records.xls"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.sheets, QStringList{"Sheet1"});
    EXPECT_EQ(sheet.rows(), 4);
    EXPECT_EQ(sheet.columns(0), 14);
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(sheet.at(0, c), expected_header[c]) << c;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(sheet.at(r + 1, c), expected_rows[r][c]) << r << "," << c;
    EXPECT_EQ(sheet.at(2, 0), QStringLiteral("Edited 名"));
}

TEST_F(Export, theProgressCountsRowsAndItsCancelHidesItForGoodWhileTheExportGoesOn)
{
    plug_identified(2, 0);
    page->show();
    constexpr int rows = 40;
    std::vector<sim::SimRecord> records;
    for (int k = 0; k < rows; ++k)
        records.push_back(sim::make_record({double(k)}));
    load(records);

    // Watches the dialog from inside the export: a window-modal progress dialog lets events
    // through whenever its value changes.
    std::vector<int> values;
    int maximum = -1;
    QString label;
    QString cancel_text;
    bool cancelled = false;
    bool shown_after_cancel = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = page->findChild<QProgressDialog*>();
        if (!progress)
            return;
        values.push_back(progress->value());
        maximum = progress->maximum();
        label = progress->labelText();
        if (!cancelled && progress->isVisible() && progress->value() >= 5) {
            cancel_text = progress->findChild<QPushButton*>()->text();
            progress->findChild<QPushButton*>()->click();
            cancelled = true;
        } else if (cancelled && progress->isVisible()) {
            shown_after_cancel = true;
        }
    });
    watcher.start(0);

    dialogs.files = {path("rows")};
    EXPECT_TRUE(page->export_excel());
    watcher.stop();

    EXPECT_EQ(label, QStringLiteral("正在导出数据，请等待……"));
    EXPECT_EQ(cancel_text, QStringLiteral("取消"));
    EXPECT_EQ(maximum, rows);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(shown_after_cancel);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), rows - 1); // the value after the last row; it never reaches the maximum
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_EQ(dialogs.informations(), std::vector<QString>{"导出数据成功！"});
    const XlsCells sheet = read_xls_cells(path("rows.xls"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.rows(), rows + 1);
    // Each export's dialog is gone with it; none is left behind under the page.
    EXPECT_TRUE(page->findChildren<QProgressDialog*>().empty());
}

TEST_F(Export, chosenNamesFollowTheSuffixRule)
{
    plug_identified(2, 0);
    for (const QString name : {"data.XLS", "data.xlsx", "plain"}) {
        load({sim::make_record({1.0})});
        dialogs.files = {path(name)};
        ASSERT_TRUE(page->export_excel()) << name.toStdString();
    }
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"data.XLS", "data.xlsx.xls", "plain.xls"}));
}

TEST_F(Export, aTableLargerThanASheetLeadsToTheFailureQuestionAndLeavesNoFile)
{
    plug_identified(2, 0);
    // 65,537 data rows and a header row do not fit a sheet of 65,536 rows.
    load_rows(65537);
    dialogs.files = {path("big.xls")};
    EXPECT_FALSE(page->export_excel());
    EXPECT_EQ(dialogs.questions(), std::vector<QString>{"导出数据失败，是否重新保存数据？"});
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(Export, aFailedSaveKeepsTheUsersExistingFile)
{
    plug_identified(2, 0);
    QFile existing(path("keep.xls"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("previous");
    existing.close();
    load_rows(65537);
    dialogs.files = {path("keep.xls")};
    dialogs.answers = {true}; // try again, then cancel the save dialog and give up
    EXPECT_FALSE(page->export_excel());
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("previous"));
    EXPECT_EQ(dialogs.questions().size(), 2u);
}

TEST_F(Export, aYesAfterACancelledSaveRunsTheWholeExportAgain)
{
    plug_identified(3, 0);
    load({sim::make_record({1.0})});
    dialogs.answers = {true};
    dialogs.files = {QString(), path("again")}; // cancelled, then chosen
    EXPECT_TRUE(page->export_excel());
    EXPECT_TRUE(QFileInfo::exists(path("again.xls")));
    EXPECT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.of_kind(Asked::SaveFile).size(), 2u);
}
} // namespace
} // namespace vx::test
