// A save killed with SIGKILL at any moment leaves the old file or the new one under the user's
// name, and nothing else. A child process saves a large workbook; the test runs it in short
// slices (SIGCONT, a pause, SIGSTOP), looks at what it has written while it stands still, and
// kills it at chosen moments.
#include "readback.h"
#include "unnamed_files.h"

#include "tests/support/readback_text.h"

#include "xls/temporary_files.h"
#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::xls::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using vx::test::slurp;

const std::string OLD_CONTENT = "the user's old file";
constexpr int ROUNDS = 4;

// A folder on a file system with unnamed files: the temporary folder, else /dev/shm.
class UnnamedCapableFolder {
public:
    UnnamedCapableFolder() : _scratch("kill")
    {
        if (has_unnamed_files(_scratch.path())) {
            _path = _scratch.path();
            return;
        }
        const fs::path shm = fs::path("/dev/shm") / ("vx-xls-kill-" + std::to_string(::getpid()));
        std::error_code error;
        fs::create_directories(shm, error);
        if (!error && has_unnamed_files(shm)) {
            _path = _own = shm;
        }
    }
    ~UnnamedCapableFolder()
    {
        if (!_own.empty()) {
            std::error_code ignored;
            fs::remove_all(_own, ignored);
        }
    }
    UnnamedCapableFolder(const UnnamedCapableFolder&) = delete;
    UnnamedCapableFolder& operator=(const UnnamedCapableFolder&) = delete;
    const fs::path& path() const { return _path; } // empty when no such folder exists here

private:
    ScratchFolder _scratch;
    fs::path _own;
    fs::path _path;
};

std::vector<std::string> entries_of(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the stopped child has done so far.
struct Progress {
    std::uintmax_t written = 0; // bytes in the largest file it holds open in the folder
    bool new_file_in_place = false;
};

Progress look_at(pid_t child, const fs::path& folder, const fs::path& target, ino_t old_inode)
{
    Progress progress;
    const fs::path fds = fs::path("/proc") / std::to_string(child) / "fd";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fds, error)) {
        const auto opened = fs::read_symlink(entry.path(), error);
        struct stat status {};
        if (error || !opened.string().starts_with(folder.string() + "/") || ::stat(entry.path().c_str(), &status) != 0
            || !S_ISREG(status.st_mode)) {
            continue;
        }
        progress.written = std::max<std::uintmax_t>(progress.written, static_cast<std::uintmax_t>(status.st_size));
    }
    struct stat now {};
    progress.new_file_in_place = ::stat(target.c_str(), &now) == 0 && now.st_ino != old_inode;
    return progress;
}

struct Moment {
    const char* name;
    std::function<bool(const Progress&)> reached;
};

struct ChildRun {
    bool killed = false;     // false: the save ended before the moment came
    Progress when_killed;
};

// Starts the child and kills it at the first stop where `moment` holds.
ChildRun run_and_kill(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& target,
                 const Moment& moment)
{
    struct stat old {};
    ::stat(target.c_str(), &old);
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    for (;;) {
        std::this_thread::sleep_for(300us);
        ::kill(child, SIGSTOP);
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        if (!WIFSTOPPED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed on its own";
            return {};
        }
        const Progress progress = look_at(child, folder, target, old.st_ino);
        if (moment.reached(progress)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return {true, progress};
        }
        ::kill(child, SIGCONT);
    }
}

std::vector<Moment> moments(std::uintmax_t full_size)
{
    const auto share = [full_size](double part) {
        return [full_size, part](const Progress& p) { return p.written >= part * static_cast<double>(full_size); };
    };
    return {
        {"before the new file exists", [](const Progress&) { return true; }},
        {"with its first bytes written", [](const Progress& p) { return p.written > 0; }},
        {"with a quarter written", share(0.25)},
        {"with half written", share(0.5)},
        {"with three quarters written", share(0.75)},
        {"with all of it written", share(1.0)},
        {"once the new file is in place", [](const Progress& p) { return p.new_file_in_place; }},
    };
}

class KillDuringSave : public ::testing::Test {
protected:
    // The workbook the child writes, saved once without interruption.
    void SetUp() override
    {
        reference_file = reference_folder / "reference.xls";
        const ChildRun run = run_and_kill({CHILD, "unnamed", reference_file.string()}, reference_folder.path(),
                                     reference_file, {"never", [](const Progress&) { return false; }});
        ASSERT_FALSE(run.killed);
        reference = slurp(reference_file);
        ASSERT_GT(reference.size(), 4u << 20) << "too small a workbook to be caught mid-write";
    }

    // The target holds the old file or the new one, and the old one while the new is not in
    // place; returns what it holds.
    std::string expect_old_or_new(const fs::path& target, const ChildRun& run) const
    {
        const std::string now = slurp(target);
        EXPECT_TRUE(now == OLD_CONTENT || now == reference) << "neither the old nor the new file";
        if (run.killed && !run.when_killed.new_file_in_place) {
            EXPECT_EQ(now, OLD_CONTENT);
        }
        return now;
    }

    ScratchFolder reference_folder{"kill-reference"};
    fs::path reference_file;
    std::string reference;
    static constexpr const char* CHILD = VX_EXPORT_CHILD;
};

TEST_F(KillDuringSave, leavesTheOldFileOrTheNewOneAndNothingElseAtEveryMoment)
{
    const UnnamedCapableFolder folder;
    if (folder.path().empty()) {
        GTEST_SKIP() << "no file system here creates unnamed files";
    }
    const fs::path target = folder.path() / "data.xls";
    int caught_mid_write = 0;
    // A busy machine may let the child write it all in one slice; another round then tries again.
    for (int round = 0; round < ROUNDS && caught_mid_write < 2; ++round) {
        for (const Moment& moment : moments(reference.size())) {
            SCOPED_TRACE(moment.name);
            std::ofstream(target, std::ios::binary) << OLD_CONTENT;

            const ChildRun run = run_and_kill({CHILD, "unnamed", target.string()}, folder.path(), target, moment);

            std::vector<std::string> names = entries_of(folder.path());
            // The one moment a name exists: linked under a hidden name, not yet renamed over the
            // target. The file is complete then; the next save into the folder clears it away.
            std::erase_if(names, [&](const std::string& name) {
                if (!is_temporary_name(name) || run.when_killed.written != reference.size()) {
                    return false;
                }
                EXPECT_EQ(slurp(folder.path() / name), reference);
                fs::remove(folder.path() / name);
                return true;
            });
            EXPECT_EQ(names, std::vector<std::string>{"data.xls"});
            const std::string now = expect_old_or_new(target, run);
            if (run.killed && !run.when_killed.new_file_in_place) {
                caught_mid_write += run.when_killed.written > 0 && run.when_killed.written < reference.size();
            }
            if (run.killed && run.when_killed.new_file_in_place) {
                EXPECT_EQ(now, reference);
            }
        }
    }
    EXPECT_GE(caught_mid_write, 2) << "the kills missed the writing";
}

TEST_F(KillDuringSave, withANamedTemporaryLeavesAtMostThatTemporaryWhichALaterSaveRemoves)
{
    ScratchFolder folder("kill-named");
    const fs::path target = folder / "data.xls";
    int leftovers = 0;
    for (int round = 0; round < ROUNDS && leftovers < 2; ++round) {
        for (const Moment& moment : moments(reference.size())) {
            SCOPED_TRACE(moment.name);
            std::ofstream(target, std::ios::binary) << OLD_CONTENT;

            const ChildRun run =
                run_and_kill({CHILD, "named", target.string(), reference_file.string()}, folder.path(), target, moment);

            std::vector<std::string> names = entries_of(folder.path());
            std::erase_if(names, [&](const std::string& name) {
                if (!is_temporary_name(name)) {
                    return false;
                }
                ++leftovers;
                // Left alone for a while, then taken for stale by the next save into the folder.
                const auto long_ago = fs::file_time_type::clock::now() - STALE_TEMPORARY_AGE - 1min;
                fs::last_write_time(folder / name, long_ago);
                return true;
            });
            EXPECT_EQ(names, std::vector<std::string>{"data.xls"});
            expect_old_or_new(target, run);
        }
    }
    EXPECT_GE(leftovers, 2) << "the kills missed the writing";

    Workbook book;
    book.add_sheet("Sheet1").write(0, 0, "later");
    book.save(folder / "later.xls");
    EXPECT_EQ(entries_of(folder.path()), (std::vector<std::string>{"data.xls", "later.xls"}));
}

} // namespace
} // namespace vx::xls::test
