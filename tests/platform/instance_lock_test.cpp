#include "platform/instance_lock.h"
#include "platform/runtime_folder.h"

#include "abstract_socket.h"
#include "private_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>

using vx::platform::InstanceLock;
using vx::test::NOBODY;
using vx::test::PrivateRuntime;
namespace fs = std::filesystem;

namespace {

std::string unique_name()
{
    return "vx-lock-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool running_as_root() { return ::geteuid() == 0; }

} // namespace

TEST(InstanceLock, aSecondHolderIsTurnedAwayAndToldWhoHoldsItUntilTheFirstLetsGoLeavingNothingBehind)
{
    const PrivateRuntime runtime;
    const std::string name = unique_name();
    {
        const InstanceLock first(name);
        ASSERT_EQ(first.state(), InstanceLock::State::acquired) << first.problem();
        EXPECT_EQ(first.lock_path(), runtime.path() / (name + ".lock"));
        EXPECT_GE(first.listening_socket(), 0);
        EXPECT_EQ(entries(runtime.path()), (std::vector<std::string>{name + ".lock", name + ".socket"}));
        for (int later = 0; later < 3; ++later) {
            const InstanceLock second(name);
            EXPECT_EQ(second.state(), InstanceLock::State::held_elsewhere) << second.problem();
            EXPECT_EQ(second.holder_pid(), ::getpid());
            EXPECT_EQ(second.problem(), "");
        }
    }
    EXPECT_TRUE(entries(runtime.path()).empty());
    EXPECT_EQ(InstanceLock(name).state(), InstanceLock::State::acquired);
}

TEST(InstanceLock, theHolderCanBeReachedThroughTheSecondHoldersConnection)
{
    const PrivateRuntime runtime;
    const std::string name = unique_name();
    const InstanceLock first(name);
    const InstanceLock second(name);
    ASSERT_EQ(second.state(), InstanceLock::State::held_elsewhere);
    ASSERT_GE(second.holder_connection(), 0);
    EXPECT_EQ(second.listening_socket(), -1);

    ASSERT_EQ(::write(second.holder_connection(), "R", 1), 1);
    const int accepted = ::accept4(first.listening_socket(), nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    char received = 0;
    EXPECT_EQ(::read(accepted, &received, 1), 1);
    EXPECT_EQ(received, 'R');
    ::close(accepted);
}

TEST(InstanceLock, aProgramStartedByTheHolderDoesNotKeepTheGuardAfterTheHolderLetsGo)
{
    const PrivateRuntime runtime;
    const std::string name = unique_name();
    pid_t child = -1;
    {
        const InstanceLock held(name);
        ASSERT_EQ(held.state(), InstanceLock::State::acquired);
        // The pipe's write end closes on exec, so the read below returns once the program runs.
        int exec_done[2];
        ASSERT_EQ(::pipe2(exec_done, O_CLOEXEC), 0);
        child = ::fork();
        if (child == 0) {
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(exec_done[1]);
        char ignored = 0;
        EXPECT_EQ(::read(exec_done[0], &ignored, 1), 0);
        ::close(exec_done[0]);
    }
    EXPECT_EQ(InstanceLock(name).state(), InstanceLock::State::acquired) << "the started program kept the guard";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A holder killed with SIGKILL leaves its files; the kernel has dropped its lock, and the next
// holder takes the file over and replaces the socket.
TEST(InstanceLock, filesAKilledHolderLeftBehindAreTakenOver)
{
    const PrivateRuntime runtime;
    const std::string name = unique_name();
    const pid_t child = ::fork();
    if (child == 0) {
        const InstanceLock held(name);
        ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(entries(runtime.path()), (std::vector<std::string>{name + ".lock", name + ".socket"}));
    const InstanceLock next(name);
    EXPECT_EQ(next.state(), InstanceLock::State::acquired) << next.problem();
    const InstanceLock later(name);
    EXPECT_EQ(later.state(), InstanceLock::State::held_elsewhere);
    EXPECT_GE(later.holder_connection(), 0) << "the new holder listens where the old socket lay";
}

// What someone could leave at the lock's name in the folder does not count as a lock: the
// guard is refused, naming the file, rather than trusted.
TEST(InstanceLock, refusesWhatIsNoLockFileAtItsNameAndSaysWhy)
{
    const PrivateRuntime runtime;
    const std::string name = unique_name();
    const fs::path at = runtime.path() / (name + ".lock");
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string problem;
    };
    const Case cases[] = {
        {"a pipe", [&] { ::mkfifo(at.c_str(), 0600); }, "it is not a lock file of this user"},
        {"a link", [&] { fs::create_symlink("/dev/null", at); }, "cannot open it: "},
        {"a folder", [&] { fs::create_directory(at); }, "cannot open it: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const InstanceLock lock(name);
        EXPECT_EQ(lock.state(), InstanceLock::State::refused);
        EXPECT_EQ(lock.problem().rfind(at.string() + ": " + c.problem, 0), 0U) << lock.problem();
        EXPECT_EQ(lock.listening_socket(), -1);
        EXPECT_EQ(lock.holder_connection(), -1);
        fs::remove(at);
    }
}

// Last round's lock was an abstract socket name, which any local user could bind first or fill
// with connections. Neither reaches a lock in a private folder.
TEST(InstanceLock, nothingAnotherUserDoesWithTheOldAbstractNameOrThousandsOfConnectionsDisturbsIt)
{
    const PrivateRuntime runtime;
    const std::string name = unique_name();
    const std::string old_name = name + "-" + std::to_string(::geteuid());
    // Bound by another user and listening where that can be done, else bound by us without listening.
    std::optional<vx::test::ForeignHolder> foreign;
    int squatter = -1;
    if (running_as_root()) {
        foreign.emplace(old_name, NOBODY);
        ASSERT_TRUE(foreign->holding());
    } else {
        squatter = vx::test::bind_abstract(old_name, false);
    }
    const InstanceLock first(name);
    ASSERT_EQ(first.state(), InstanceLock::State::acquired) << first.problem();
    // More second starts than a listening socket's queue holds, none of them answered.
    for (int start = 0; start < 5000; ++start) {
        const InstanceLock later(name);
        ASSERT_EQ(later.state(), InstanceLock::State::held_elsewhere) << "start " << start << ": " << later.problem();
    }
    if (squatter >= 0) {
        ::close(squatter);
    }
}

TEST(InstanceLock, aRuntimeFolderOthersCouldEnterIsPassedOverForOneThatIsPrivate)
{
    const PrivateRuntime runtime;
    const fs::path open_folder = runtime.path() / "open";
    fs::create_directory(open_folder);
    fs::permissions(open_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directory_symlink(runtime.path(), runtime.path() / "link");
    for (const fs::path& offered : {open_folder, runtime.path() / "link", fs::path("relative/run")}) {
        SCOPED_TRACE(offered);
        ::setenv("XDG_RUNTIME_DIR", offered.c_str(), 1);
        const fs::path chosen = vx::platform::private_runtime_folder();
        EXPECT_NE(chosen, offered);
        EXPECT_EQ(vx::platform::why_not_private(chosen), std::nullopt);
    }
    EXPECT_EQ(vx::platform::why_not_private(open_folder), open_folder.string() + " is open to other users (mode 0750)");
    EXPECT_EQ(vx::platform::why_not_private(runtime.path() / "link"), (runtime.path() / "link").string() + " is not a folder");
}

// Without a runtime folder from the session, a user's locks live in /tmp/vantrollix-<uid>. Another
// user who makes that folder first cannot slip anything into it: the lock is refused instead,
// with the reason. Checked for a user id of its own, so the test's own folder is not touched.
TEST(InstanceLock, theOwnFolderUnderTmpIsMadePrivateWhateverTheUmaskAndRefusedWhenAnotherUserMadeIt)
{
    if (!running_as_root()) {
        GTEST_SKIP() << "needs root, to act as two other users";
    }
    const uid_t user = 61000 + static_cast<uid_t>(std::random_device{}() % 1000);
    const fs::path own = "/tmp/vantrollix-" + std::to_string(user);
    fs::remove_all(own);
    const auto take = [] {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::umask(0);
        const InstanceLock lock("vx-own-folder-test");
        return lock.state() == InstanceLock::State::acquired ? std::string("acquired") : lock.problem();
    };

    EXPECT_EQ(vx::test::as_user(NOBODY, [&] { return std::to_string(::mkdir(own.c_str(), 0777)); }), "0");
    EXPECT_EQ(vx::test::as_user(user, take),
              "no private folder for it: " + own.string() + " belongs to another user (user id 65534)");
    fs::remove_all(own);

    EXPECT_EQ(vx::test::as_user(user, take), "acquired");
    struct stat made {};
    ASSERT_EQ(::lstat(own.c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, user);
    EXPECT_EQ(made.st_mode & 07777, 0700U);
    fs::remove_all(own);
}
