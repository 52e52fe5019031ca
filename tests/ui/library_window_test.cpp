// The window and the measurement library: a read from the records page is kept (once, however
// often it is read), and the library window finds, tags, notes and deletes kept records.
#include "library/library.h"
#include "library/library_error.h"
#include "ui/library_keeper.h"
#include "ui/library_model.h"
#include "ui/library_settings.h"
#include "ui/library_window.h"
#include "page_fixture.h"
#include "sample_read.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace vx::test {
namespace {

// Points the library settings at a file in a temporary folder of its own, so that each test starts
// without a library there. The file itself is not created here: a test stores records in it, lets
// a read create it, or writes something else in its place.
class WindowLibrary : public PageTest {
protected:
    WindowLibrary()
    {
        QSettings().setValue(QStringLiteral("library/location"), path);
        QSettings().setValue(QStringLiteral("library/keep_reads"), true);
    }
    ~WindowLibrary() override
    {
        // Removing the group also removes the keys below it, so it has to come before the next
        // line, which would otherwise be undone. With keeping then switched off, a later test that
        // reads records does not write to the default library.
        QSettings().remove(QStringLiteral("library"));
        QSettings().setValue(QStringLiteral("library/keep_reads"), false);
    }
    library::LibraryLocation location() const { return library::parse_location(path); }

    QTemporaryDir folder;
    // Built from the folder, so it must stay declared after it. Both are ready before the
    // constructor body stores the path in the settings.
    QString path = folder.filePath(QStringLiteral("library.sqlite"));
};

TEST_F(WindowLibrary, aReadFromThePageIsKeptOnceAndTheRowsStillEmptyAsBefore)
{
    plug_identified(4, 6);
    connection->keep_reads(ui::library_keeper(page.get())); // as the main window does
    read_and_wait();
    EXPECT_EQ(page->model()->rowCount(), 6);
    read_and_wait(); // the page empties first, as it always did; the library keeps one copy
    library::Library kept(location());
    EXPECT_EQ(kept.count(), 6);
    // Both reads are counted, while their identical records are stored once: 2 reads of 6 records
    // leave 6 records, not 12.
    EXPECT_EQ(kept.stats().reads, 2);
    const auto records = kept.records(kept.record_ids());
    EXPECT_EQ(records.front().read->meter.serial_number, meter->identity().serial_number);
    EXPECT_EQ(records.front().read->program, "vantrollix");
    // The bytes are kept exactly as the meter holds them, next to what is known about the read.
    EXPECT_EQ(records.front().raw, bytes_of(meter->records().front()));
}

TEST_F(WindowLibrary, readsAreNotKeptWhenTheUserTurnedThatOff)
{
    // Overrides the fixture's setting, and must come before the keeper is made and the read
    // starts.
    QSettings().setValue(QStringLiteral("library/keep_reads"), false);
    plug_identified(1, 3);
    connection->keep_reads(ui::library_keeper(page.get()));
    read_and_wait();
    EXPECT_EQ(page->model()->rowCount(), 3);
    // Not even an empty library may appear when keeping is off.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowLibrary, theLibraryWindowFindsTagsNotesAndDeletesAfterAQuestion)
{
    {
        // The inner scope closes this library before the window opens the same file. The first
        // argument is the number of records and the last the serial number, so 5 + 3 gives the 8
        // rows expected below, with 222 in the last one.
        library::Library kept(location());
        kept.store(sample_read(5, 1, 111));
        kept.store(sample_read(3, 2, 222));
    }
    plug_identified(4, 1);
    ScriptedDialogs answers;
    // Declared before the window and therefore destroyed after it, so the scripted answers are in
    // place for as long as the window lives.
    ui::ScopedDialogs scoped(answers);
    ui::LibraryWindow window(path, *connection, page->units(), page->probes(), records::Language::English);
    ui::LibraryModel& model = *window.model();
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_TRUE(window.summary()->text().startsWith(QStringLiteral("8 shown of 8 records"))) << window.summary()->text().toStdString();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Serial Number"));
    EXPECT_EQ(model.index(7, ui::LibraryModel::serial_column).data().toString(), QStringLiteral("222"));

    library::RecordFilter only_222;
    only_222.serial_number = 222;
    model.set_filter(only_222);
    EXPECT_EQ(model.rowCount(), 3);

    window.table()->selectRow(0);
    // The one word field supplies both the tag and the note, which is why the same word is
    // expected in both columns.
    window.word_field()->setText(QStringLiteral("shade"));
    window.tag_selected();
    window.note_selected();
    EXPECT_EQ(model.index(0, ui::LibraryModel::tags_column).data().toString(), QStringLiteral("shade"));
    EXPECT_EQ(model.index(0, ui::LibraryModel::note_column).data().toString(), QStringLiteral("shade"));

    // Rows count within the filtered list, so this is the second of the three records of 222.
    window.table()->selectRow(1);
    answers.answers = {false};
    window.delete_selected();
    EXPECT_EQ(model.rowCount(), 3) << "No keeps the records";
    answers.answers = {true};
    window.delete_selected();
    EXPECT_EQ(model.rowCount(), 2);
    // The refused deletion asked its question too; a count of 1 would mean that one of the two
    // calls went ahead unasked or did nothing.
    EXPECT_EQ(answers.questions().size(), 2U);
    // Opened afresh to look at the file and not at the model: 8 records less the deleted one are
    // 7, though the filtered window shows only 2.
    library::Library kept(location());
    EXPECT_EQ(kept.count(), 7);
}

TEST_F(WindowLibrary, aLibraryThatIsNoneIsNamedAndThePageGoesOn)
{
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    plug_identified(4, 2);
    // The window cannot exist without a library, so its constructor throws; the keeper below meets
    // the same file but must not disturb the read.
    EXPECT_THROW(ui::LibraryWindow(path, *connection, page->units(), page->probes(), records::Language::English),
                 library::LibraryError);
    ScriptedDialogs answers;
    ui::ScopedDialogs scoped(answers);
    connection->keep_reads(ui::library_keeper(page.get()));
    read_and_wait();
    EXPECT_EQ(page->model()->rowCount(), 2);
    // The message may arrive after the read has ended, so the test runs the event loop until it is
    // there, for at most 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.informations().empty(); }, 10000));
    // In the page's language, Chinese as it starts.
    EXPECT_TRUE(answers.informations().front().startsWith(QStringLiteral("此文件不是测量记录库。")))
        << answers.informations().front().toStdString();
}

// The settings take a place only once it opens as a library: a mistyped one is named and the
// good one stays; the library window then shows the library at the new place, filters kept.
TEST_F(WindowLibrary, theSettingsTakeOnlyAPlaceThatOpensAndTheWindowFollowsIt)
{
    {
        library::Library kept(location());
        kept.store(sample_read(5, 1, 111));
    }
    const QString other = folder.filePath(QStringLiteral("other.sqlite"));
    {
        library::Library kept(library::parse_location(other));
        kept.store(sample_read(3, 2, 222));
        // Two serial numbers, so that the last row can tell this library from the first one, which
        // also holds 5 records.
        kept.store(sample_read(2, 3, 333));
    }
    const QString not_one = folder.filePath(QStringLiteral("notes.txt"));
    QFile text(not_one);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    plug_identified(4, 1);
    ScriptedDialogs answers;
    ui::ScopedDialogs scoped(answers);
    ui::LibraryWindow window(path, *connection, page->units(), page->probes(), records::Language::English);
    window.word_field(); // built
    EXPECT_EQ(window.model()->rowCount(), 5);

    ui::LibrarySettings* settings = window.open_settings();
    EXPECT_EQ(settings->location_field()->text(), path);
    settings->location_field()->setText(not_one);
    // Changed together with the bad place to show that accepting is all or nothing: the refused
    // attempt must leave this setting at true as well.
    settings->keep_box()->setChecked(false);
    settings->accept();
    ASSERT_EQ(answers.informations().size(), 1U);
    EXPECT_TRUE(answers.informations().front().startsWith(QStringLiteral("This file is not a measurement library.")))
        << answers.informations().front().toStdString();
    EXPECT_TRUE(settings->isVisible()) << "it stays open for another place";
    EXPECT_EQ(QSettings().value(QStringLiteral("library/location")).toString(), path);
    EXPECT_TRUE(QSettings().value(QStringLiteral("library/keep_reads")).toBool());
    EXPECT_EQ(window.model()->rowCount(), 5);

    // Only the place is corrected. The box is still unchecked from the refused attempt, so this
    // time both settings are saved.
    settings->location_field()->setText(other);
    settings->accept();
    EXPECT_EQ(QSettings().value(QStringLiteral("library/location")).toString(), other);
    EXPECT_FALSE(QSettings().value(QStringLiteral("library/keep_reads")).toBool());
    EXPECT_EQ(window.model()->rowCount(), 5) << "the other library's 3 + 2 records";
    // The row count is 5 before and after the change, so only the serial number proves that the
    // window has switched.
    EXPECT_EQ(window.model()->index(4, ui::LibraryModel::serial_column).data().toString(), QStringLiteral("333"));

    // A direct call reports the failure by throwing, and the window must go on showing the library
    // it had.
    EXPECT_THROW(window.use_library_at(not_one), library::LibraryError);
    EXPECT_EQ(window.model()->index(0, ui::LibraryModel::serial_column).data().toString(), QStringLiteral("222"));

    // Empty: the file in the program's data folder, the setting forgotten.
    ui::LibrarySettings again(records::Language::Chinese);
    EXPECT_TRUE(again.location_field()->placeholderText().endsWith(ui::default_library_location()));
    again.location_field()->clear();
    again.accept();
    // The key has to be gone, not stored as an empty text, so that the location falls back to the
    // default.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("library/location")));
    EXPECT_EQ(ui::library_location(), ui::default_library_location());
}

} // namespace
} // namespace vx::test
