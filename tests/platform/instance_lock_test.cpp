#include "platform/instance_lock.h"

#include "abstract_socket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>

using vx::platform::InstanceLock;
namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;

// A guard name of its own for each test, so that copies of the program or other test runs on
// this machine neither disturb nor are disturbed.
std::string unique_name()
{
    return "vx-lock-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
}

std::string socket_name_of(const std::string& name)
{
    return name + "-" + std::to_string(::geteuid());
}

// Sets (or, given nothing, removes) an environment variable for the lifetime of this object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : _name(name)
    {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable()
    {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

} // namespace

TEST(InstanceLock, aSecondHolderIsTurnedAwayUntilTheFirstLetsGoAndTheKernelLeavesNothingBehind)
{
    const std::string name = unique_name();
    {
        const InstanceLock first(name);
        ASSERT_EQ(first.state(), InstanceLock::State::acquired) << first.problem();
        EXPECT_EQ(first.socket_name(), socket_name_of(name));
        EXPECT_GE(first.listening_socket(), 0);
        const InstanceLock second(name);
        EXPECT_EQ(second.state(), InstanceLock::State::held_elsewhere) << second.problem();
        EXPECT_EQ(second.problem(), "");
    }
    EXPECT_EQ(InstanceLock(name).state(), InstanceLock::State::acquired);
}

TEST(InstanceLock, isTheSameLockWhateverTheEnvironmentAndNoFileAtAnOldLockPathDisturbsIt)
{
    const std::string name = unique_name();
    const fs::path runtime = fs::temp_directory_path() / name;
    fs::create_directories(runtime / "vantrollix.lock"); // a folder where a lock file once lay
    ::mkfifo((runtime / (name + ".lock")).c_str(), 0600);

    std::optional<InstanceLock> first;
    {
        const ScopedVariable xdg("XDG_RUNTIME_DIR", runtime.string());
        const ScopedVariable tmp("TMPDIR", runtime.string());
        first.emplace(name);
        EXPECT_EQ(first->state(), InstanceLock::State::acquired) << first->problem();
    }
    {
        const ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedVariable home("HOME", "/nonexistent");
        EXPECT_EQ(InstanceLock(name).state(), InstanceLock::State::held_elsewhere);
    }
    fs::remove_all(runtime);
}

TEST(InstanceLock, theHolderCanBeReachedThroughTheSecondHoldersConnection)
{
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

TEST(InstanceLock, refusesWithAReasonWhenTheNameIsHeldBySomethingThatIsNotAnotherCopy)
{
    const std::string name = unique_name();
    {
        const int squatter = vx::test::bind_abstract(socket_name_of(name), false);
        ASSERT_GE(squatter, 0);
        const InstanceLock lock(name);
        EXPECT_EQ(lock.state(), InstanceLock::State::refused);
        EXPECT_EQ(lock.problem(), "the single-instance socket @" + socket_name_of(name)
                                      + ": a socket holds the name but takes no connections");
        EXPECT_EQ(lock.listening_socket(), -1);
        EXPECT_EQ(lock.holder_connection(), -1);
        ::close(squatter);
    }
    {
        const InstanceLock lock(std::string(200, 'x'));
        EXPECT_EQ(lock.state(), InstanceLock::State::refused);
        EXPECT_NE(lock.problem().find("the name is too long for a socket"), std::string::npos);
    }
}

TEST(InstanceLock, refusesWhenAProcessOfAnotherUserHoldsTheName)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hold the name as another user";
    }
    const std::string name = unique_name();
    const vx::test::ForeignHolder holder(socket_name_of(name), NOBODY);
    ASSERT_TRUE(holder.holding());

    const InstanceLock lock(name);
    EXPECT_EQ(lock.state(), InstanceLock::State::refused);
    EXPECT_EQ(lock.problem(), "the single-instance socket @" + socket_name_of(name)
                                  + ": a process of another user (user id 65534, process "
                                  + std::to_string(holder.pid()) + ") holds the name");
}
