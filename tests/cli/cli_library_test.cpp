// The command line and the measurement library, as processes: download keeps each read once,
// "library" finds, tags, exports, imports, checks, copies and deletes, and a library that cannot
// be used still lets the download write its file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What one run left behind. The status stays -1 for a process that crashed or was killed, so it
// cannot be taken for an exit code the program chose.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// gtest builds a new fixture for each test, so each starts with an empty folder and no library
// file.
class CliLibrary : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Built from folder, so it has to stay declared after it: members are initialised in the order
    // of their declaration. Only the path is made here, not the file.
    QString library = folder.filePath(QStringLiteral("library.sqlite"));

    QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The test meter's own options come first, then a lock name, then "--"; the words after that
    // are the command line under test. The process id in the lock name keeps test runs at the same
    // time from blocking each other.
    Finished run(const QStringList& meter, const QStringList& command) const
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(VX_CLI_WITH_TEST_METER),
                      meter + QStringList{QStringLiteral("--meter-lock"), QStringLiteral("vx-cli-library-test-") +
                                                                             QString::number(QCoreApplication::applicationPid()),
                                          QStringLiteral("--")} +
                          command);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }
    Finished cli(const QStringList& command) const
    {
        // English is asked for because the tests look for English text. Commands on another
        // library go through run() instead.
        return run({QStringLiteral("--meter-records"), QStringLiteral("20")},
                   QStringList{QStringLiteral("--library"), library, QStringLiteral("--language"), QStringLiteral("en")} +
                       command);
    }
};

// A file's lines, without the byte-order mark before the first.
QList<QByteArray> lines_of(const QString& path)
{
    // A file that cannot be opened gives an empty list. One that ends in a newline gives an empty
    // piece after its last row, since split() keeps empty parts.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray all = in.readAll();
    if (all.startsWith("\xEF\xBB\xBF")) {
        all.remove(0, 3);
    }
    return all.split('\n');
}

std::size_t lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(CliLibrary, aDownloadIsKeptOnceAndTheLibraryCommandsWorkOnIt)
{
    Finished done = cli({QStringLiteral("download"), QStringLiteral("-o"), file("first.csv")});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.err.find("20 new records, 0 already there"), std::string::npos) << done.err;
    // The simulated meter gives the same 20 records again, so nothing is added. It still counts as
    // a read, as the stats at the end show.
    done = cli({QStringLiteral("download"), QStringLiteral("-o"), file("again.csv")});
    EXPECT_NE(done.err.find("0 new records, 20 already there"), std::string::npos) << done.err;

    done = cli({QStringLiteral("library"), QStringLiteral("list")});
    EXPECT_EQ(done.status, 0) << done.err;
    // One line more than the records: 20 + 1. The list by tag below follows the same sum, 2 + 1 =
    // 3.
    EXPECT_EQ(lines(done.out), 21U) << done.out;

    EXPECT_EQ(cli({QStringLiteral("library"), QStringLiteral("tag"), QStringLiteral("bench 3"), QStringLiteral("1"),
                   QStringLiteral("2")})
                  .status,
              0);
    done = cli({QStringLiteral("library"), QStringLiteral("list"), QStringLiteral("--tag"), QStringLiteral("bench 3")});
    EXPECT_EQ(lines(done.out), 3U) << done.out;

    done = cli({QStringLiteral("library"), QStringLiteral("show"), QStringLiteral("1")});
    EXPECT_NE(done.out.find("record 1: meter"), std::string::npos) << done.out;
    EXPECT_NE(done.out.find("tags: bench 3"), std::string::npos) << done.out;

    // Every format; the table's rows carry the serial number and the download time first.
    for (const char* name : {"all.csv", "all.xlsx", "all.xls", "all.json"}) {
        done = cli({QStringLiteral("library"), QStringLiteral("export"), QStringLiteral("-o"), file(name)});
        EXPECT_EQ(done.status, 0) << name << done.err;
        EXPECT_TRUE(QFile::exists(file(name))) << name;
    }
    // The same records as the download wrote them, byte for byte, after the two columns added.
    const QList<QByteArray> page = lines_of(file("first.csv"));
    const QList<QByteArray> kept = lines_of(file("all.csv"));
    // Has to hold before the loop, which indexes both lists with the same i. The next check keeps
    // a missing or short file from passing with nothing compared.
    ASSERT_EQ(kept.size(), page.size());
    ASSERT_GT(page.size(), 20);
    EXPECT_EQ(kept[0], "Serial Number,Downloaded," + page[0]);
    for (qsizetype i = 1; i < page.size(); ++i) {
        // The start of the third column. In "23050004,T,5" the commas are at 8 and 10, so added is
        // 11 and mid() gives "5". An empty last line has no comma: both searches give -1, added is
        // 0, and empty is compared with empty.
        const qsizetype added = kept[i].indexOf(',', kept[i].indexOf(',') + 1) + 1;
        EXPECT_EQ(kept[i].mid(added), page[i]) << "row " << i;
    }

    // The JSON moves the library: another library takes it whole, once.
    const QString other = file("other.sqlite");
    // run() and not cli(), which would name this test's first library. The tags travel in the JSON
    // too: the list below finds the same two records.
    done = run({}, {QStringLiteral("--library"), other, QStringLiteral("library"), QStringLiteral("import"), file("all.json")});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.err.find("20 new records"), std::string::npos) << done.err;
    done = run({}, {QStringLiteral("--library"), other, QStringLiteral("library"), QStringLiteral("list"),
                    QStringLiteral("--tag"), QStringLiteral("bench 3")});
    EXPECT_EQ(lines(done.out), 3U) << done.out;

    done = cli({QStringLiteral("library"), QStringLiteral("check")});
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out, "ok\n");
    // A delete that names no record is refused. The copy made below confirms it: only record 1 is
    // gone, 20 - 1 = 19.
    EXPECT_EQ(cli({QStringLiteral("library"), QStringLiteral("delete")}).status, 1) << "never everything by default";
    EXPECT_EQ(cli({QStringLiteral("library"), QStringLiteral("delete"), QStringLiteral("1")}).status, 0);
    EXPECT_EQ(cli({QStringLiteral("library"), QStringLiteral("backup"), file("copy.sqlite")}).status, 0);
    done = run({}, {QStringLiteral("--library"), file("copy.sqlite"), QStringLiteral("library"), QStringLiteral("stats")});
    EXPECT_NE(done.out.find("records\t19\n"), std::string::npos) << done.out;
    EXPECT_NE(done.out.find("reads\t2\n"), std::string::npos) << done.out;
}

TEST_F(CliLibrary, aLibraryThatCannotBeUsedLeavesTheDownloadsFileWritten)
{
    Finished done = cli({QStringLiteral("download"), QStringLiteral("--no-library"), QStringLiteral("-o"), file("a.csv")});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_FALSE(QFile::exists(library)) << "--no-library keeps nothing";

    // Plain text in the library's place. It is closed before the next run so that the other
    // process finds the bytes in the file.
    QFile text(library);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    done = cli({QStringLiteral("download"), QStringLiteral("-o"), file("b.csv")});
    // The file is written, yet the status is not 0, so a script can tell that the library could
    // not be used.
    EXPECT_EQ(done.status, 6);
    EXPECT_NE(done.err.find("This file is not a measurement library."), std::string::npos) << done.err;
    EXPECT_TRUE(QFile::exists(file("b.csv")));
}

TEST_F(CliLibrary, aWrongLibraryCommandLineIsRefused)
{
    const std::vector<QStringList> wrong{
        {QStringLiteral("library")},
        {QStringLiteral("library"), QStringLiteral("frobnicate")},
        {QStringLiteral("library"), QStringLiteral("list"), QStringLiteral("--meter"), QStringLiteral("twelve")},
        {QStringLiteral("library"), QStringLiteral("list"), QStringLiteral("--since"), QStringLiteral("yesterday")},
        {QStringLiteral("library"), QStringLiteral("export")},
        {QStringLiteral("library"), QStringLiteral("list"), QStringLiteral("-o"), QStringLiteral("x.csv")},
        {QStringLiteral("download"), QStringLiteral("-o"), QStringLiteral("x.csv"), QStringLiteral("--tag"),
         QStringLiteral("a")},
        {QStringLiteral("info"), QStringLiteral("--no-library")},
    };
    for (const QStringList& command : wrong) {
        EXPECT_EQ(cli(command).status, 1) << command.join(QLatin1Char(' ')).toStdString();
    }
    // cli() passed the library's path every time, so its absence shows that the words are refused
    // before a library is created.
    EXPECT_FALSE(QFile::exists(library));
}

} // namespace
