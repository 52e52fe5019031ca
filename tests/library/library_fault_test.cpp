// Faults a user meets, each with a real file or a real second process: a file that is not a
// library or was cut short, a read-only or locked library, a full disk, a store killed at any
// instant, two programs writing at once, a backup while another program writes. In every case
// the message is clear and nothing already stored is lost or changed.
#include "library/library.h"
#include "library/library_error.h"
#include "library_backends.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vx::library {
namespace {

using records::Texts;
using test::sample_read;

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

std::string english(records::TextId id)
{
    return std::string(records::text(id, records::Language::English));
}

// The library tool as a process; ends it (SIGKILL) if the test leaves it running.
class Tool {
public:
    explicit Tool(const QStringList& arguments)
    {
        _process.setProgram(QStringLiteral(VX_LIBRARY_TOOL));
        _process.setArguments(arguments);
        _process.start();
        EXPECT_TRUE(_process.waitForStarted(10000));
    }
    ~Tool()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(10000);
        }
    }

    // Waits until standard output shows `line`; false when the process ended first.
    bool wait_for(const QByteArray& line, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!_out.contains(line)) {
            if (_process.state() == QProcess::NotRunning || timer.elapsed() > ms) {
                _out += _process.readAllStandardOutput();
                return _out.contains(line);
            }
            _process.waitForReadyRead(50);
            _out += _process.readAllStandardOutput();
        }
        return true;
    }
    int finish()
    {
        EXPECT_TRUE(_process.waitForFinished(120000));
        _out += _process.readAllStandardOutput();
        _err += _process.readAllStandardError();
        return _process.exitCode();
    }
    void kill()
    {
        _process.kill(); // SIGKILL
        _process.waitForFinished(10000);
    }
    const QByteArray& err() const { return _err; }
    const QByteArray& out() const { return _out; }

private:
    QProcess _process;
    QByteArray _out;
    QByteArray _err;
};

bool running_as_root()
{
#ifndef _WIN32
    return geteuid() == 0;
#else
    return false;
#endif
}

void expect_fault(const std::function<void()>& open, records::TextId expected, const char* what)
{
    try {
        open();
        ADD_FAILURE() << what << ": no failure";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.message(), expected) << what << ": " << error.what();
    }
}

// --- files that are no library, or no longer a whole one --------------------------------------

TEST(LibraryFileFaults, aFileThatIsNoWholeLibraryIsRefusedAndLeftAsItIs)
{
    test::LibraryPlace place(Backend::sqlite);
    const QString path = place.location()->path;
    {
        Library library(*place.location());
        library.store(sample_read(2000, 1));
    }
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray library_bytes = whole.readAll();
    whole.close();

    struct Case {
        const char* what;
        QByteArray bytes;
        records::TextId expected;
    };
    const Case cases[] = {
        {"a text file", "plants: tomato, basil\n", &Texts::library_not_database},
        {"a file shorter than the header", library_bytes.left(60), &Texts::library_not_database},
        {"a library cut short at a page", library_bytes.left(library_bytes.size() / 2 / 4096 * 4096),
         &Texts::library_damaged},
        {"a library cut short inside a page", library_bytes.left(library_bytes.size() - 1000),
         &Texts::library_damaged},
    };
    for (const Case& c : cases) {
        const QString file = place.folder() + QStringLiteral("/case.sqlite");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        const QByteArray before = digest(file);
        LibraryLocation location;
        location.path = file;
        expect_fault([&] { Library library(location); }, c.expected, c.what);
        EXPECT_EQ(digest(file), before) << c.what;
    }

    // Another program's database: its tables stay its own.
    const QString theirs = place.folder() + QStringLiteral("/theirs.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("theirs"));
        db.setDatabaseName(theirs);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE plants (name TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("theirs"));
    LibraryLocation location;
    location.path = theirs;
    expect_fault([&] { Library library(location); }, &Texts::library_not_database, "another program's database");
}

TEST(LibraryFileFaults, aReadOnlyLibraryIsRefusedWithoutAChange)
{
    test::LibraryPlace place(Backend::sqlite);
    const QString path = place.location()->path;
    {
        Library library(*place.location());
        library.store(sample_read(10, 1));
    }
    const QByteArray before = digest(path);
    QStringList arguments;
    if (running_as_root()) {
        // Root writes anywhere; the tool gives up root, and the folder lets others only read.
        QFile::setPermissions(place.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
        arguments << QStringLiteral("--as-nobody");
    } else {
        QFile::setPermissions(path, QFileDevice::ReadOwner);
    }
    arguments << QStringLiteral("store") << path << QStringLiteral("5") << QStringLiteral("2");
    Tool tool(arguments);
    EXPECT_EQ(tool.finish(), 3);
    EXPECT_TRUE(tool.err().contains(english(&Texts::library_read_only).c_str())) << tool.err().toStdString();
    EXPECT_EQ(digest(path), before);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(LibraryFileFaults, aLibraryLockedByAnotherProgramIsNamedSoAndKeptWhole)
{
    test::LibraryPlace place(Backend::sqlite);
    {
        Library library(*place.location());
        library.store(sample_read(10, 1));
    }
    {
        Tool holder({QStringLiteral("hold"), place.location()->path, QStringLiteral("exclusive"), QStringLiteral("3")});
        ASSERT_TRUE(holder.wait_for("locked"));
        LibraryOptions options;
        options.wait_for_writer = std::chrono::milliseconds(300);
        expect_fault([&] { Library library(*place.location(), options); }, &Texts::library_locked, "locked");
        EXPECT_EQ(holder.finish(), 0);
    }
    Library library(*place.location());
    EXPECT_EQ(library.count(), 10);
}

TEST(LibraryFileFaults, aFullDiskStoresNothingAndLosesNothing)
{
    test::LibraryPlace place(Backend::sqlite);
    {
        Library library(*place.location());
        library.store(sample_read(100, 1));
    }
    // The tool's files may grow by 64 KiB at most: far less than the read needs.
    const qint64 limit = QFile(place.location()->path).size() + 65536;
    Tool tool({QStringLiteral("--file-limit"), QString::number(limit), QStringLiteral("store"), place.location()->path,
               QStringLiteral("5000"), QStringLiteral("2")});
    EXPECT_EQ(tool.finish(), 3);
    EXPECT_TRUE(tool.err().contains(english(&Texts::library_disk_full).c_str())) << tool.err().toStdString();
    Library library(*place.location());
    EXPECT_EQ(library.count(), 100);
    EXPECT_TRUE(library.check().empty());
    EXPECT_EQ(library.store(sample_read(10, 3)).added, 10) << "room again: the library takes reads again";
}

TEST(LibraryFileFaults, aBackupWhileAnotherProgramWritesHoldsOnlyWholeReads)
{
    test::LibraryPlace place(Backend::sqlite);
    Library library(*place.location());
    library.store(sample_read(500, 1));
    Tool writer({QStringLiteral("store"), place.location()->path, QStringLiteral("500"), QStringLiteral("100"),
                 QStringLiteral("30")});
    ASSERT_TRUE(writer.wait_for("stored"));
    const QString copy = place.folder() + QStringLiteral("/copy.sqlite");
    library.backup(copy);
    EXPECT_EQ(writer.finish(), 0);

    LibraryLocation location;
    location.path = copy;
    Library backup(location);
    EXPECT_TRUE(backup.check().empty());
    const LibraryStats stats = backup.stats();
    EXPECT_GE(stats.reads, 2);
    EXPECT_EQ(stats.records, stats.reads * 500) << "every read in the copy is whole";
    EXPECT_THROW(library.backup(place.location()->path), LibraryError);
}

// --- both databases -------------------------------------------------------------------------

class LibraryProcessTest : public ::testing::TestWithParam<Backend> {
protected:
    test::LibraryPlace place{GetParam()};
};

TEST_P(LibraryProcessTest, aStoreKilledAtAnyInstantLeavesTheLibraryAsBeforeOrWithTheWholeRead)
{
    VX_NEED_LIBRARY(place);
    constexpr int RECORDS = 5000;
    {
        Library library(*place.location());
        library.store(sample_read(10, 1));
    }
    // How long a whole store takes here, to kill the next ones at points across it.
    QElapsedTimer timer;
    {
        Tool tool({QStringLiteral("store"), place.text(), QString::number(RECORDS), QStringLiteral("2")});
        ASSERT_TRUE(tool.wait_for("storing"));
        timer.start();
        ASSERT_TRUE(tool.wait_for("stored"));
    }
    const qint64 store_ms = std::max<qint64>(timer.elapsed(), 10);
    std::int64_t expected = 10 + RECORDS;
    int whole = 0;
    int none = 0;
    for (int k = 0; k < 8; ++k) {
        Tool tool({QStringLiteral("store"), place.text(), QString::number(RECORDS), QString::number(10 + k)});
        ASSERT_TRUE(tool.wait_for("storing"));
        QThread::msleep(static_cast<unsigned long>(store_ms * (2 * k + 1) / 16));
        tool.kill();

        Library library(*place.location());
        const std::int64_t count = library.count();
        EXPECT_TRUE(count == expected || count == expected + RECORDS) << "kill " << k << ": " << count << " records";
        (count == expected ? none : whole) += 1;
        expected = count;
        const LibraryStats stats = library.stats();
        EXPECT_EQ(stats.records, 10 + (stats.reads - 1) * RECORDS) << "a read without all its records";
        EXPECT_TRUE(library.check().empty());
    }
    std::printf("killed stores: %d left nothing, %d whole (a store takes %lld ms)\n", none, whole,
                static_cast<long long>(store_ms));
}

TEST_P(LibraryProcessTest, twoProgramsWritingAtOnceBothSucceed)
{
    VX_NEED_LIBRARY(place);
    {
        Library library(*place.location());
    }
    Tool first({QStringLiteral("store"), place.text(), QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("3")});
    Tool second({QStringLiteral("store"), place.text(), QStringLiteral("1000"), QStringLiteral("50"), QStringLiteral("3")});
    EXPECT_EQ(first.finish(), 0) << first.err().toStdString();
    EXPECT_EQ(second.finish(), 0) << second.err().toStdString();
    Library library(*place.location());
    EXPECT_EQ(library.count(), 6000);
    EXPECT_EQ(library.stats().reads, 6);
}

TEST_P(LibraryProcessTest, aWriterThatMustWaitSaysSoAndThenStores)
{
    VX_NEED_LIBRARY(place);
    {
        Library library(*place.location());
        library.store(sample_read(3, 1));
    }
    Tool holder({QStringLiteral("hold"), place.text(), QStringLiteral("write"), QStringLiteral("2")});
    ASSERT_TRUE(holder.wait_for("locked"));
    Tool writer({QStringLiteral("store"), place.text(), QStringLiteral("20"), QStringLiteral("2")});
    EXPECT_EQ(writer.finish(), 0) << writer.err().toStdString();
    EXPECT_TRUE(writer.err().contains(english(&Texts::library_waiting).c_str())) << writer.err().toStdString();
    EXPECT_TRUE(writer.out().contains("stored 20"));
    EXPECT_EQ(holder.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LibraryProcessTest, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         test::backend_name);

} // namespace
} // namespace vx::library
