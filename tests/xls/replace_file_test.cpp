// Where and how a save puts its file: through links, with the old file's owner and mode, without
// a name while it writes, and with the leftovers of cut-short saves cleared away.
#include "readback.h"
#include "unnamed_files.h"

#include "tests/support/readback_text.h"

#include "xls/replace_file.h"
#include "xls/utf8.h"
#include "xls/temporary_files.h"
#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::xls::test {
namespace {
namespace fs = std::filesystem;

using vx::test::slurp;

constexpr uid_t NOBODY = 65534;

void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

void write_text(const fs::path& target, const std::string& text, Temporary kind = Temporary::unnamed)
{
    replace_file(target, [&](OutputFile& file) { file.write(bytes_of(text)); }, kind);
}

struct stat status_of(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Sets a file's times (not those of a link's target) back by more than a leftover's age.
void make_old(const fs::path& path)
{
    const auto long_ago = std::chrono::system_clock::now() - STALE_TEMPORARY_AGE - std::chrono::minutes(5);
    const timespec when{std::chrono::system_clock::to_time_t(long_ago), 0};
    const timespec times[2]{when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

bool running_as_root() { return ::geteuid() == 0; }

struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links; // name -> where it points
    std::string saved_as;                                   // the name the save is given
    std::string written;                                    // the file that must hold the result
};

TEST(ReplaceFile, writesThroughLinksDanglingOnesIncludedAndKeepsTheLinks)
{
    const std::vector<LinkCase> cases{
        {"a dangling link", {{"link.xls", "made.xls"}}, "link.xls", "made.xls"},
        {"a dangling link into a subfolder", {{"link.xls", "sub/made.xls"}}, "link.xls", "sub/made.xls"},
        {"a chain of links", {{"a.xls", "b.xls"}, {"b.xls", "sub/../c.xls"}}, "a.xls", "c.xls"},
        {"a link from a subfolder back up", {{"sub/link.xls", "../made.xls"}}, "sub/link.xls", "made.xls"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder("links");
        fs::create_directory(folder / "sub");
        for (const auto& [name, destination] : c.links) {
            fs::create_symlink(destination, folder / name);
        }

        write_text(folder / c.saved_as, "through the link");

        EXPECT_EQ(slurp(folder / c.written), "through the link");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / c.written)));
        for (const auto& [name, destination] : c.links) {
            ASSERT_TRUE(fs::is_symlink(folder / name)) << name;
            EXPECT_EQ(fs::read_symlink(folder / name), destination);
        }
    }
}

TEST(ReplaceFile, refusesALinkLoopAndALinkIntoAMissingFolderLeavingTheFolderAsItWas)
{
    const std::vector<LinkCase> cases{
        {"a loop", {{"a.xls", "b.xls"}, {"b.xls", "a.xls"}}, "a.xls", ""},
        {"into a missing folder", {{"link.xls", "missing/made.xls"}}, "link.xls", ""},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder("bad-links");
        for (const auto& [name, destination] : c.links) {
            fs::create_symlink(destination, folder / name);
        }
        const auto before = folder.entries();
        EXPECT_THROW(write_text(folder / c.saved_as, "x"), XlsError);
        EXPECT_EQ(folder.entries(), before);
    }
}

// Runs `action` in a child process of user `uid`; true when it returned without throwing.
bool as_user(uid_t uid, const std::function<void()>& action)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
            ::_exit(2);
        }
        try {
            action();
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReplaceFile, aLinkAnotherUserPlantedInASharedFolderIsNotFollowedAsTheKernelWouldNot)
{
    if (!running_as_root()) {
        GTEST_SKIP() << "needs root, to plant a link as another user";
    }
    struct Case {
        const char* what;
        fs::perms folder_mode;
        uid_t folder_owner;
        bool followed;
    };
    const Case cases[] = {
        {"a sticky folder everyone may write, like /tmp", fs::perms::all | fs::perms::sticky_bit, 0, false},
        {"the same folder, owned by the link's owner", fs::perms::all | fs::perms::sticky_bit, NOBODY, true},
        {"a folder everyone may write but not sticky", fs::perms::all, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder home("victim");
        const fs::path notes = home / "notes.txt";
        put(notes, "private notes");
        ScratchFolder shared("shared");
        fs::permissions(shared.path(), c.folder_mode);
        ASSERT_EQ(::chown(shared.path().c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_TRUE(as_user(NOBODY, [&] { fs::create_symlink(notes, shared / "report.csv"); }));

        if (c.followed) {
            write_text(shared / "report.csv", "the export");
            EXPECT_EQ(slurp(notes), "the export");
        } else {
            try {
                write_text(shared / "report.csv", "the export");
                ADD_FAILURE() << "the planted link was followed";
            } catch (const XlsError& e) {
                EXPECT_NE(std::string(e.what()).find("a link that another user (user id 65534) made in a shared folder"),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(slurp(notes), "private notes");
            EXPECT_TRUE(fs::is_symlink(shared / "report.csv"));
            EXPECT_EQ(home.entries(), std::vector<std::string>{"notes.txt"});
        }
        // The user's own link in the same folder is theirs to follow.
        fs::remove(shared / "report.csv");
        fs::create_symlink(notes, shared / "mine.csv");
        write_text(shared / "mine.csv", "through my own link");
        EXPECT_EQ(slurp(notes), "through my own link");
    }
}

TEST(ReplaceFile, savesUnderAnyNameTheFileSystemTakesWithEitherTemporary)
{
    const std::string e_acute = "\xC3\xA9";        // 2 bytes
    const std::string zhong = "\xE4\xB8\xAD";     // 3 bytes
    const std::string emoji = "\xF0\x9F\x93\x88"; // 4 bytes
    const std::vector<std::string> names{
        std::string(255, 'a'),
        std::string(238, 'b'),
        std::string(237, 'c'),
        std::string(235, 'd') + e_acute + std::string(18, 'd'),
        [&] { std::string n; while (n.size() + 3 <= 255) n += zhong; return n; }(),
        [&] { std::string n(1, 'x'); while (n.size() + 4 <= 255) n += emoji; return n; }(),
    };
    for (const Temporary kind : {Temporary::unnamed, Temporary::named}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::to_string(name.size()) + " bytes");
            ScratchFolder folder("long-name");
            put(folder / name, "old");
            write_text(folder / name, "new", kind);
            EXPECT_EQ(slurp(folder / name), "new");
            EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
        }
    }
    std::mt19937_64 random{1};
    for (const std::string& name : names) {
        const std::string temporary = temporary_name(fs::path("/x") / name, random).filename().string();
        EXPECT_LE(temporary.size(), MAX_FILE_NAME_UNITS);
        EXPECT_TRUE(is_temporary_name(temporary)) << temporary;
        EXPECT_NO_THROW(utf16_length(temporary)) << "cut inside a character: " << temporary;
    }
}

TEST(ReplaceFile, aReplacedFileKeepsItsPermissionBitsAndAsFarAsAllowedItsOwnerAndGroup)
{
    ScratchFolder folder("owner");
    const auto file = folder / "data.xls";
    put(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const uid_t owner = running_as_root() ? NOBODY : ::geteuid();
    const gid_t group = running_as_root() ? NOBODY : ::getegid();
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);

    for (const Temporary kind : {Temporary::unnamed, Temporary::named}) {
        write_text(file, "new", kind);
        const struct stat now = status_of(file);
        EXPECT_EQ(now.st_mode & 07777, 0640u);
        EXPECT_EQ(now.st_uid, owner);
        EXPECT_EQ(now.st_gid, group);
        EXPECT_EQ(slurp(file), "new");
    }
}

TEST(ReplaceFile, aNewFileTakesTheModeTheUmaskAllows)
{
    ScratchFolder folder("umask");
    const mode_t saved = ::umask(027);
    write_text(folder / "data.xls", "new");
    ::umask(saved);
    EXPECT_EQ(status_of(folder / "data.xls").st_mode & 07777, 0640u);
}

TEST(ReplaceFile, aUserWhoMayNotChangeTheOwnerStillReplacesTheFile)
{
    if (!running_as_root()) {
        GTEST_SKIP() << "needs root, to save as another user";
    }
    ScratchFolder folder("not-owner");
    fs::permissions(folder.path(), fs::perms::all);
    const auto file = folder / "data.xls";
    put(file, "root's file"); // owned by root, writable by everyone
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) {
            ::_exit(2);
        }
        try {
            write_text(file, "nobody's file");
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
    EXPECT_EQ(slurp(file), "nobody's file");
    EXPECT_EQ(status_of(file).st_uid, NOBODY);
    EXPECT_EQ(status_of(file).st_mode & 07777, 0666u);
}

TEST(ReplaceFile, writesWithoutANameWhereTheFileSystemAllowsElseUnderALockedPrivateHiddenName)
{
    ScratchFolder folder("while-writing");
    put(folder / "data.xls", "old");
    const std::vector<std::string> before = folder.entries();

    if (has_unnamed_files(folder.path())) {
        replace_file(folder / "data.xls", [&](OutputFile& file) {
            file.write(bytes_of("new"));
            EXPECT_EQ(folder.entries(), before) << "the unnamed temporary has a name";
        });
    }

    ASSERT_EQ(::chmod((folder / "data.xls").c_str(), 0600), 0); // a private file stays private throughout
    replace_file(
        folder / "data.xls",
        [&](OutputFile& file) {
            file.write(bytes_of("newer"));
            std::vector<std::string> now = folder.entries();
            ASSERT_EQ(now.size(), 2u);
            const std::string temporary = now[0] == "data.xls" ? now[1] : now[0];
            EXPECT_TRUE(is_temporary_name(temporary)) << temporary;
            EXPECT_TRUE(temporary.starts_with(".data.xls.")) << temporary;
            EXPECT_EQ(status_of(folder / temporary).st_mode & 07777, 0600u);
            // Locked for as long as it is written, so no cleaner takes it for a leftover.
            const int other = ::open((folder / temporary).c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
            ::close(other);
        },
        Temporary::named);
    EXPECT_EQ(folder.entries(), before);
    EXPECT_EQ(slurp(folder / "data.xls"), "newer");
}

TEST(ReplaceFile, aFailingFillLeavesTheOldFileAndNothingElseWithEitherTemporary)
{
    for (const Temporary kind : {Temporary::unnamed, Temporary::named}) {
        ScratchFolder folder("failing-fill");
        put(folder / "data.xls", "old");
        EXPECT_THROW(replace_file(
                         folder / "data.xls",
                         [](OutputFile& file) {
                             file.write(std::vector<std::uint8_t>(3 << 20, 'x'));
                             throw std::runtime_error("the workbook could not be built");
                         },
                         kind),
                     XlsError);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"data.xls"});
        EXPECT_EQ(slurp(folder / "data.xls"), "old");
    }
}

struct Candidate {
    const char* name;
    std::function<void(const fs::path&)> make; // makes the entry at the path
    bool removed;
};

TEST(ReplaceFile, removesOnlyOurOwnOldUnlockedLeftoversFromTheTargetsFolder)
{
    ScratchFolder folder("leftovers");
    const auto old_file = [](const fs::path& path) {
        put(path, "left behind");
        make_old(path);
    };
    int held = -1; // a save still writing this one holds its lock
    const std::vector<Candidate> cases{
        {".data.xls.0123456789ab.tmp", old_file, true},
        {".Data20240102030405.xls.fedcba987654.tmp", old_file, true},
        {".csv.0123456789ab.tmp", old_file, true},
        {".fresh.xls.0123456789ab.tmp", [](const fs::path& path) { put(path, "being written"); }, false},
        {".locked.xls.0123456789ab.tmp",
         [&](const fs::path& path) {
             old_file(path);
             held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
         },
         false},
        {".upper.xls.0123456789AB.tmp", old_file, false},
        {".short.xls.0123456789a.tmp", old_file, false},
        {".long.xls.0123456789abc.tmp", old_file, false},
        {"nodot.xls.0123456789ab.tmp", old_file, false},
        {".noend.xls.0123456789ab", old_file, false},
        {".0123456789ab.tmp", old_file, false},
        {".user.xls.tmp", old_file, false},
        {".link.xls.0123456789ab.tmp",
         [&](const fs::path& path) {
             old_file(folder / "link-target");
             fs::create_symlink("link-target", path);
             make_old(path);
         },
         false},
        {".dir.xls.0123456789ab.tmp",
         [](const fs::path& path) {
             fs::create_directory(path);
             make_old(path);
         },
         false},
        {".fifo.xls.0123456789ab.tmp",
         [](const fs::path& path) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
             make_old(path);
         },
         false},
    };
    for (const Candidate& c : cases) {
        c.make(folder / c.name);
    }
    if (running_as_root()) {
        old_file(folder / ".others.xls.0123456789ab.tmp");
        ASSERT_EQ(::lchown((folder / ".others.xls.0123456789ab.tmp").c_str(), NOBODY, NOBODY), 0);
    }
    fs::create_directory(folder / "sub");
    old_file(folder / "sub" / ".data.xls.0123456789ab.tmp");

    write_text(folder / "data.xls", "new");
    ::close(held);

    for (const Candidate& c : cases) {
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / c.name)), c.removed) << c.name;
    }
    EXPECT_TRUE(fs::exists(folder / "link-target"));
    EXPECT_EQ(fs::exists(folder / ".others.xls.0123456789ab.tmp"), running_as_root());
    EXPECT_TRUE(fs::exists(folder / "sub" / ".data.xls.0123456789ab.tmp"));
    EXPECT_EQ(slurp(folder / "data.xls"), "new");
}

} // namespace
} // namespace vx::xls::test
