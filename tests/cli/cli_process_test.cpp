// vantrollix-cli as a process: every exit status, Ctrl-C in the middle of a download, a machine
// without a display, the files it writes read back by Python, and the meter lock against a
// running window. Most cases run the real command line with a test-configured simulated meter
// (cli_with_test_meter); the no-display case runs the installed-style program itself.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The result of finish(). A status of -1 means that the process did not end by itself, as after a
// SIGKILL; 130 after Ctrl-C is a normal exit with that code.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// The words are read as UTF-8, which matters for the Python program below with its "≈" in a column
// name.
QStringList qt_list(const std::vector<std::string>& words)
{
    QStringList list;
    for (const std::string& word : words) {
        list << QString::fromStdString(word);
    }
    return list;
}

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, so a lost "older" file fails its comparison.
std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks every 20 ms until done() is true or the time is up. done() is asked at least once, and the
// steady clock keeps a change of the system time from moving the deadline.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// Gives each test a folder tree of its own under the temporary folder: work is where the processes
// run and write, run/ holds their locks. The tests judge a run by its status, its output and what
// it leaves in work, so nothing else may be put there unnoticed.
class CliProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("vx-cli-" + std::to_string(std::random_device{}()));
        work = root / "work";
        fs::create_directories(work);
        // A runtime folder of their own: the meter lock of these processes, apart from the real
        // one and from other test runs.
        fs::create_directories(runtime());
        // Only the owner may enter, as the XDG specification asks of a runtime folder. "replace"
        // drops the group and other bits that the umask may have left.
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw, so a failed clean-up cannot hide the
        // test's own result.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path runtime() const { return root / "run"; }

    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        // Sent to the window and the command line alike: both have to look in the same folder to
        // meet at one lock.
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
        return env;
    }

    // The ASSERT needs a function that returns void, and it leaves only this function: the caller
    // goes on after a failed start. The work folder is the current one, so a relative name such as
    // "out.csv" lands there.
    void start(QProcess& process, const std::string& program, const std::vector<std::string>& arguments,
               const QProcessEnvironment& env) const
    {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(work.string()));
        process.start(QString::fromStdString(program), qt_list(arguments));
        ASSERT_TRUE(process.waitForStarted(10000)) << program;
    }

    // Waits, then collects both outputs. The default of two minutes is a limit for a hung process,
    // not an expected time.
    static Finished finish(QProcess& process, int timeout_ms = 120000)
    {
        EXPECT_TRUE(process.waitForFinished(timeout_ms));
        Finished run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    // The command line with a test meter: `meter` are --meter-* options, `command` the rest.
    Finished cli(const std::vector<std::string>& meter, const std::vector<std::string>& command)
    {
        std::vector<std::string> arguments = meter;
        // "--" ends the test meter's options; what follows is handed on as the real command line.
        // The shared lock name makes runs within one test compete for the same meter.
        arguments.insert(arguments.end(), {"--meter-lock", lock_name, "--"});
        arguments.insert(arguments.end(), command.begin(), command.end());
        QProcess process;
        start(process, VX_CLI_WITH_TEST_METER, arguments, environment());
        return finish(process);
    }

    std::vector<std::string> work_files() const
    {
        // Names every entry in the work folder, so a leftover temporary file shows up as well as
        // the result.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no set order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    fs::path work;
    // The meter lock of these processes, apart from the real one and from other test runs.
    std::string lock_name = "vx-cli-test-" + std::to_string(std::random_device{}());
};

// Whether some process holds the lock file `file` (the kernel lists each lock with the file's
// inode): looked at from outside, without taking the lock.
bool lock_held(const fs::path& file)
{
    // A lock file that does not exist yet counts as not held, so the caller can ask again until
    // the window has made it.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return false;
    }
    // The colon keeps one inode from matching the end of another: ":45" is not the end of
    // "08:01:12345", though "45" is.
    const std::string inode = ":" + std::to_string(status.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, device_and_inode;
        // A line reads like "1: FLOCK ADVISORY WRITE 708 08:01:12345 0 EOF". For a process that is
        // still waiting the kernel puts "->" after the number, so kind becomes "->" and the line
        // is passed over: only a lock really held counts.
        fields >> number >> kind >> mode >> access >> pid >> device_and_inode;
        if (kind == "FLOCK" && device_and_inode.ends_with(inode)) {
            return true;
        }
    }
    return false;
}

TEST_F(CliProcess, everyOutcomeHasItsExitStatusAndTheWindowsText)
{
    // The rows group by status: 1 for words that cannot be followed, 2 for no meter, 3 for a meter
    // that does not fit the request, 4 for a failed read, 5 for a file that cannot be written. In
    // the last row 65536 records are one more than the 65535 an .xls takes, and it is refused
    // before the read begins.
    const struct {
        const char* name;
        std::vector<std::string> meter;
        std::vector<std::string> command;
        int status;
        std::string message; // part of standard error; none: standard error stays empty
        bool file_written;
    } cases[] = {
        {"done", {}, {"--language", "en", "download", "-o", "out.csv"}, 0, "read 20 records", true},
        {"done quietly", {}, {"--quiet", "download", "-o", "out.xlsx"}, 0, "", true},
        {"no command", {}, {}, 1, "no command given", false},
        {"no file", {}, {"download"}, 1, "needs the file to write", false},
        {"an unknown suffix", {}, {"download", "-o", "out.txt"}, 1, "cannot tell the format", false},
        {"an unknown option", {}, {"download", "-o", "out.csv", "--colour"}, 1, "unknown option --colour", false},
        {"no meter", {"--meter-absent"}, {"download", "-o", "out.csv"}, 2, "no meter found", false},
        {"not our model", {"--meter-function-code", "6"}, {"--language", "en", "info"}, 3,
         "The instrument does not match the current software!", false},
        {"a mode without layout", {"--meter-mode", "2"}, {"download", "-o", "out.csv"}, 3, "不支持的测量模式！",
         false},
        {"no spectrum", {"--meter-family", "6"}, {"download", "--spectrum", "-o", "out.csv"}, 3, "keeps no spectrum",
         false},
        {"figures of a meter without spectra", {"--meter-family", "6"}, {"download", "--metrics", "-o", "out.csv"}, 3,
         "keeps no spectrum", false},
        {"figures in an .xls", {}, {"download", "--metrics", "-o", "out.xls"}, 1, "--metrics goes with csv or json",
         false},
        {"key information", {"--meter-fault", "bad-crc:key-info"}, {"--language", "en", "info"}, 4, "(CRC mismatch)",
         false},
        {"units", {"--meter-fault", "bad-crc:units"}, {"--language", "en", "download", "-o", "out.csv"}, 4,
         "Failed to read unit no! (CRC mismatch)", false},
        {"count", {"--meter-fault", "bad-crc:count"}, {"--language", "en", "download", "-o", "out.csv"}, 4,
         "Failed to Read Record Number！ (CRC mismatch)", false},
        {"record data", {"--meter-fault", "bad-crc:data"}, {"download", "-o", "out.csv"}, 4, "读取记录数据失败! (CRC mismatch)",
         false},
        {"record names", {"--meter-fault", "bad-crc:names"}, {"--language", "en", "download", "-o", "out.csv"}, 4,
         "Failed to Read Record Name！", false},
        {"unplugged", {"--meter-fault", "unplug:data"}, {"--language", "en", "download", "-o", "out.json"}, 4,
         "Failed to Read Record Data！", false},
        {"a missing folder", {}, {"download", "-o", "missing/out.xlsx"}, 5, "the folder does not exist", false},
        {"more records than an .xls holds", {"--meter-records", "65536"}, {"download", "-o", "out.xls"}, 5,
         "65536 rows do not fit in a xls file of 65535 rows; nothing was read", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, because the last check asks whether any file is there and one from
        // an earlier row would answer for it.
        fs::remove_all(work);
        fs::create_directories(work);
        const Finished run = cli(c.meter, c.command);
        EXPECT_EQ(run.status, c.status) << run.err;
        // find("") succeeds on any text, so a run that must be silent needs a comparison of its
        // own.
        if (c.message.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
        // Looks for any file and not only the one asked for, so a failed run may not leave a
        // temporary or half-written file either.
        EXPECT_EQ(!work_files().empty(), c.file_written) << run.err;
    }
}

TEST_F(CliProcess, listNamesEveryMeterAndNoMeterIsNoError)
{
    const Finished found = cli({}, {"list"});
    EXPECT_EQ(found.status, 0);
    // One line for the meter, its four fields parted by tabs so that a script can split them.
    EXPECT_EQ(found.out, "sim:hid#vid_2047&pid_0301&mi_00\t23050004\t4\t1.50\n");
    const Finished none = cli({"--meter-absent"}, {"list"});
    // An empty list is an answer and gives 0, while a download in the same state ends with 2.
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

TEST_F(CliProcess, jsonCarriesTheNumbersAndNamedSentinelsOfTheTableInBothForms)
{
    for (const bool spectrum : {false, true}) {
        SCOPED_TRACE(spectrum ? "spectra" : "records");
        std::vector<std::string> extra;
        if (spectrum) {
            extra.push_back("--spectrum");
        }
        // Each call is a download of its own, so the comparison rests on the simulated meter
        // giving the same 30 records both times.
        const auto download = [&](const std::string& file) {
            std::vector<std::string> command{"--language", "en", "download", "-o", file};
            command.insert(command.end(), extra.begin(), extra.end());
            return cli({"--meter-records", "30"}, command);
        };
        ASSERT_EQ(download("r.json").status, 0);
        ASSERT_EQ(download("r.csv").status, 0);
        QProcess check;
        std::vector<std::string> arguments{VX_SOURCE_DIR "/tests/cli/check_json_against_csv.py", (work / "r.json").string(),
                                           (work / "r.csv").string()};
        if (spectrum) {
            // The script has to be told which form it reads; both files were made with the same
            // option.
            arguments.push_back("--spectrum");
        }
        start(check, VX_PYTHON3, arguments, environment());
        const Finished result = finish(check);
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        // The count is checked besides the status, so a comparison over fewer records does not
        // pass.
        EXPECT_EQ(result.out, "ok 30\n");
    }
}

TEST_F(CliProcess, metricsAddEachSpectrumsColourFiguresToCsvAndJson)
{
    ASSERT_EQ(cli({"--meter-records", "5"}, {"--language", "en", "download", "--metrics", "-o", "m.csv"}).status, 0);
    ASSERT_EQ(cli({"--meter-records", "5"}, {"--language", "en", "download", "--metrics", "-o", "m.json"}).status, 0);
    const std::string csv = bytes_of(work / "m.csv");
    const std::string header = csv.substr(0, csv.find('\n'));
    // Each estimated figure is followed by a column with its spread; the Python program below
    // relies on this when it reads column + 1.
    EXPECT_NE(header.find(",≈ CCT (K),± CCT (K),≈ Duv,± Duv,Peak wavelength (nm),"), std::string::npos) << header;
    EXPECT_NE(header.find(",Peak at the range edge,\"≈ Estimate: the meter records the spectrum from 400 to 700 nm only"),
              std::string::npos)
        << header;

    // Every record's figures in the JSON, numbers where the CSV has them.
    QProcess check;
    // The CSV holds rounded values and the JSON unrounded ones, so the program formats before it
    // compares: 6503.7 becomes "6504". "utf-8-sig" drops the byte-order mark. A failed assert ends
    // Python before the print, so "ok 5" appears only if every record passed.
    start(check, VX_PYTHON3,
          {"-c",
           "import csv, json, sys\n"
           "records = json.load(open(sys.argv[1], encoding='utf-8'))\n"
           "rows = list(csv.reader(open(sys.argv[2], encoding='utf-8-sig', newline='')))\n"
           "column = rows[0].index('\u2248 CCT (K)')\n"
           "for record, row in zip(records, rows[1:]):\n"
           "    figures = record['metrics']['figures']\n"
           "    cct = figures['cct_k']\n"
           "    assert cct['certainty'] == 'estimate' and cct['unit'] == 'K', cct\n"
           "    assert '%.0f' % cct['value'] == row[column], (cct, row[column])\n"
           "    spread = figures['cct_k_spread']['value']\n"
           "    assert '%.0f' % spread == row[column + 1] and spread >= 0, (spread, row[column + 1])\n"
           "    assert figures['ppfd_umol_m2_s']['value'] > 0, 'the meter keeps spectral irradiance'\n"
           "    assert figures['r_fr_ratio']['value'] is None and figures['r_fr_ratio']['certainty'] == 'needs_wider_range'\n"
           "print('ok', len(records))\n",
           (work / "m.json").string(), (work / "m.csv").string()},
          environment());
    const Finished result = finish(check);
    EXPECT_EQ(result.out, "ok 5\n") << result.err;
}

TEST_F(CliProcess, spectralFilesHoldTheMetersNumbersForReadersWeDidNotWrite)
{
    const std::vector<std::string> meter{"--meter-records", "4"};
    // Takes the command by value because it puts words in front of it. --no-library keeps these
    // runs from storing records anywhere but in the files under test.
    const auto download = [&](std::vector<std::string> command) {
        command.insert(command.begin(), {"--language", "en", "--no-library", "download"});
        return cli(meter, command);
    };
    ASSERT_EQ(download({"--spectrum", "-o", "r.json"}).status, 0);
    // Several records: a .zip of one TM-27 document each, whatever suffix was asked for.
    const Finished tm27 = download({"-o", "r.spdx"});
    ASSERT_EQ(tm27.status, 0) << tm27.err;
    EXPECT_NE(tm27.err.find("; wrote r.zip (spdx, spectra)"), std::string::npos) << tm27.err;
    ASSERT_EQ(download({"--format", "cgats", "-o", "table"}).status, 0);
    EXPECT_EQ(work_files(), (std::vector<std::string>{"r.json", "r.zip", "table"}));

    QProcess check;
    start(check, VX_PYTHON3,
          {VX_SOURCE_DIR "/tests/cli/check_spectra_against_json.py", (work / "r.json").string(),
           (work / "r.zip").string(), (work / "table").string()},
          environment());
    const Finished result = finish(check);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "ok 4\n");

    // One record: a document of its own.
    ASSERT_EQ(cli({"--meter-records", "1"}, {"--no-library", "--quiet", "download", "-o", "one.zip"}).status, 0);
    // The opposite change of name: a .zip was asked for, but a single record needs no archive.
    EXPECT_TRUE(fs::exists(work / "one.spdx"));
}

TEST_F(CliProcess, theReportIsAPdfPagePerRecordWrittenWithoutADisplayBesideTheLibrary)
{
    auto env = environment();
    // Without these variables Qt has no display to find and no platform chosen for it, as on a
    // server. cli() takes the usual environment, so this run is started by hand.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
        env.remove(name);
    }
    QProcess download;
    start(download, VX_CLI_WITH_TEST_METER,
          {"--meter-records", "3", "--meter-lock", lock_name, "--", "--language", "en", "--library",
           (work / "kept.sqlite").string(), "download", "-o", "r.pdf"},
          env);
    const Finished run = finish(download);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("kept in the library"), std::string::npos) << run.err;
    // The serial number is the word after "from meter ", which is 11 characters long, up to the
    // next space. Taking it from the run's own message saves the test from fixing the number.
    const std::string after = run.err.substr(run.err.find("from meter ") + 11);
    const std::string serial = after.substr(0, after.find(' '));

    QProcess info;
    start(info, VX_PDFINFO, {(work / "r.pdf").string()}, environment());
    const Finished pages = finish(info);
    // Three records, so three pages.
    EXPECT_NE(pages.out.find("Pages:           3\n"), std::string::npos) << pages.out;
    QProcess text;
    // "-" sends the text to standard output, where the serial number is looked for: it has to be
    // real text in the PDF, not a picture.
    start(text, VX_PDFTOTEXT, {(work / "r.pdf").string(), "-"}, environment());
    const Finished words = finish(text);
    EXPECT_NE(words.out.find(serial), std::string::npos) << serial << "\n" << words.out;
    EXPECT_NE(words.out.find("Ra"), std::string::npos);
}

TEST_F(CliProcess, ctrlCInTheMiddleOfADownloadLeavesNoFileAndTheOldOneAsItWas)
{
    for (const bool older_file : {false, true}) {
        SCOPED_TRACE(older_file ? "over an older file" : "a new file");
        fs::remove_all(work);
        fs::create_directories(work);
        if (older_file) {
            std::ofstream(work / "records.xlsx") << "older";
        }
        // About 15 s of download at the real meter's pace; Ctrl-C comes after the first seconds.
        QProcess process;
        start(process, VX_CLI_WITH_TEST_METER,
              {"--meter-records", "3000", "--meter-delay-us", "1000", "--meter-lock", lock_name, "--", "download", "-o",
               "records.xlsx"},
              environment());
        QThread::msleep(1500);
        ASSERT_EQ(process.state(), QProcess::Running);
        // Taken before the signal, so the measured time holds all of the program's reaction.
        const auto interrupted_at = std::chrono::steady_clock::now();
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        const Finished run = finish(process);
        // Far less than the rest of the download would take, so a run that ignored the signal and
        // read to the end fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - interrupted_at, 5s) << "it stops at the next block";
        // 128 + 2, the shell's status for a program ended by SIGINT.
        EXPECT_EQ(run.status, 130) << run.err;
        EXPECT_NE(run.err.find("interrupted"), std::string::npos) << run.err;
        if (older_file) {
            // The whole list is compared: the older file has to be there, and no temporary beside
            // it.
            EXPECT_EQ(work_files(), std::vector<std::string>{"records.xlsx"});
            EXPECT_EQ(bytes_of(work / "records.xlsx"), "older");
        } else {
            EXPECT_TRUE(work_files().empty());
        }
    }
}

// True once process `pid` holds a file open in `folder`: the save's temporary, named or not
// ("/folder/#1234 (deleted)" for one that has no name yet). Its writing has begun.
bool writes_into(qint64 pid, const fs::path& folder)
{
    // A process that has ended has no fd folder. With the error code the loop then runs zero times
    // and the answer is false, instead of an exception.
    std::error_code ignored;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
        // A descriptor may be closed between the listing and this call; the error is then set and
        // the entry is skipped.
        const std::string target = fs::read_symlink(fd.path(), ignored).string();
        // The "/" at the end keeps a folder whose name only begins the same, such as "work2", from
        // matching "work".
        if (!ignored && target.rfind(folder.string() + "/", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Ctrl-C, or a kill, once the writing has begun, in every format: the older file stays as it
// was and nothing else is left, neither beside it nor in the temporary folder. Ctrl-C ends with
// status 130, or with 0 when it came after the new file had already taken the name.
TEST_F(CliProcess, ctrlCOrAKillWhileAnyFormatIsWrittenLeavesTheOlderFileAndNothingElse)
{
    const fs::path tmpdir = root / "tmp";
    fs::create_directories(tmpdir);
    auto env = environment();
    // The temporary folder is the test's own, so anything left there comes from these runs and can
    // be checked for.
    env.insert("TMPDIR", QString::fromStdString(tmpdir.string()));
    int interrupted = 0;
    for (const char* format : {"xls", "xlsx", "csv", "json"}) {
        for (const int signal : {SIGINT, SIGKILL}) {
            SCOPED_TRACE(std::string(format) + (signal == SIGINT ? " / Ctrl-C" : " / kill -9"));
            fs::remove_all(work);
            fs::create_directories(work);
            const std::string name = std::string("records.") + format;
            std::ofstream(work / name) << "older";
            QProcess process;
            start(process, VX_CLI_WITH_TEST_METER,
                  {"--meter-records", "20000", "--meter-lock", lock_name, "--", "--quiet", "download", "-o", name}, env);
            // Waits for the first open file in work and signals at once. A fixed sleep would hit
            // the reading on a slow machine and miss the writing on a fast one.
            const bool writing = wait_until([&] { return writes_into(process.processId(), work); }, 120s);
            ::kill(static_cast<pid_t>(process.processId()), signal);
            const Finished run = finish(process);
            // Checked only after finish(), so that the process has ended and its error text can be
            // shown.
            ASSERT_TRUE(writing) << "the writing never began: " << run.err;
            // A killed process has status -1 and can clean up nothing itself, so what is left then
            // shows how the file was being written.
            if (signal == SIGKILL || run.status == 130) {
                // Adds 1 for Ctrl-C and 0 for a kill, since only Ctrl-C shows whether the program
                // honours the signal.
                interrupted += signal == SIGINT;
                EXPECT_EQ(bytes_of(work / name), "older");
            } else {
                // The signal came too late: the run must then count as a full success, with the
                // new contents under the name.
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_NE(bytes_of(work / name), "older");
            }
            EXPECT_EQ(work_files(), std::vector<std::string>{name});
            EXPECT_TRUE(fs::is_empty(tmpdir));
        }
    }
    // There are four Ctrl-C runs, one for each format. One of them may finish before the signal
    // takes effect; if more did, the case above would hardly have been tested.
    EXPECT_GE(interrupted, 3) << "Ctrl-C was not honoured while files were written";
}

// Without its unit catalogue every value would come out unrounded with an unknown unit; the
// command line says so instead of passing silently (a quiet run stays quiet).
TEST_F(CliProcess, aMissingUnitTableIsReportedUnlessQuiet)
{
    const fs::path bare = root / "bare";
    fs::create_directories(bare / "config");
    // The program is copied next to a config folder with an empty unit table, so the real
    // configuration stays as it is.
    fs::copy_file(VX_CLI, bare / "vantrollix-cli");
    std::ofstream(bare / "config" / "unitno") << "; no units\n";
    for (const bool quiet : {false, true}) {
        QProcess download;
        std::vector<std::string> arguments{"--simulate", "1", "download", "-o", quiet ? "q.csv" : "r.csv"};
        if (quiet) {
            arguments.insert(arguments.begin(), "--quiet");
        }
        start(download, (bare / "vantrollix-cli").string(), arguments, environment());
        const Finished run = finish(download);
        EXPECT_EQ(run.status, 0) << run.err;
        // The full path is part of the expected text, so the warning has to name the very file
        // that was read.
        const bool warned = run.err.find((bare / "config" / "unitno").string() + " holds no units") != std::string::npos;
        // Compared both ways: the warning must be there without --quiet and must be missing with
        // it. The download succeeds in either case.
        EXPECT_EQ(warned, !quiet) << run.err;
    }
}

TEST_F(CliProcess, theProgramRunsWhereThereIsNoDisplay)
{
    auto env = environment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
        env.remove(name);
    }
    QProcess version;
    start(version, VX_CLI, {"--version"}, env);
    const Finished shown = finish(version);
    EXPECT_EQ(shown.status, 0);
    // rfind from position 0 can match only at the start, so the output has to begin with the
    // program's name.
    EXPECT_EQ(shown.out.rfind("vantrollix-cli ", 0), 0u) << shown.out;

    QProcess download;
    start(download, VX_CLI, {"--simulate", "1", "--quiet", "download", "-o", "r.xlsx"}, env);
    const Finished run = finish(download);
    EXPECT_EQ(run.status, 0) << run.err;
    // A complaint about the missing display would show up here, as --quiet leaves standard error
    // empty.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(work_files(), std::vector<std::string>{"r.xlsx"});
}

TEST_F(CliProcess, aRunningWindowHoldsTheMeterAndTheCommandLineSaysSoWithStatus2)
{
    // "offscreen" lets the window run on a machine without a screen.
    auto window_env = environment();
    window_env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess window;
    // The window's errors go straight to the test's own output, where they help if it does not
    // start.
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start(window, VX_WINDOW_WITH_TEST_METER, {lock_name}, window_env);
    // A started process has not yet opened its meter. Without this wait the command line could
    // take the lock first and would not be refused.
    ASSERT_TRUE(wait_until([&] { return lock_held(runtime() / (lock_name + ".lock")); }, 30s)) << "the window never opened its meter";

    const Finished refused = cli({}, {"download", "-o", "out.csv"});
    EXPECT_EQ(refused.status, 2);
    // The process id has to be the window's, so the message points at the program that really
    // holds the meter.
    EXPECT_NE(refused.err.find("the meter is in use by vantrollix (process " + std::to_string(window.processId()) + ")"),
              std::string::npos)
        << refused.err;
    EXPECT_TRUE(work_files().empty());

    window.terminate();
    // The window has to be gone before the next run, which shows that its lock went with it: the
    // same command line now ends with 0.
    ASSERT_TRUE(window.waitForFinished(30000));
    const Finished after = cli({}, {"--quiet", "download", "-o", "out.csv"});
    EXPECT_EQ(after.status, 0) << after.err;
}

} // namespace
