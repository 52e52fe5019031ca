// A second start asks the running copy, over the one-copy guard's socket, to bring its window
// forward. Names here are random, so no copy of the program on this machine is disturbed.
#include "support/qt_app.h"

#include "app/command_line.h"
#include "app/window_raiser.h"
#include "platform/instance_lock.h"
#include "tests/platform/private_runtime.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace vx::test {
namespace {

std::string random_guard_name()
{
    return "vx-raise-test-" + std::to_string(std::random_device{}());
}

#ifndef _WIN32
// A running copy in a runtime folder of the test's own: its guard and the raiser on its socket.
struct RunningCopy {
    QApplication& app = qt_app(); // before the raiser's socket, which needs it
    const PrivateRuntime runtime;
    const std::string name = random_guard_name();
    const platform::InstanceLock first{name};
    int raised = 0;
    const app::WindowRaiser raiser{first.listening_socket(), [this] { ++raised; }};
};

TEST(WindowRaiser, eachLaterStartIsAnsweredAndRaisesTheWindowOnce)
{
    RunningCopy copy;
    const platform::InstanceLock& first = copy.first;
    const int& raised = copy.raised;
    ASSERT_EQ(first.state(), platform::InstanceLock::State::acquired);
    ASSERT_TRUE(copy.raiser.listening());

    for (int start = 1; start <= 3; ++start) {
        platform::InstanceLock later(copy.name);
        ASSERT_EQ(later.state(), platform::InstanceLock::State::held_elsewhere);
        std::atomic<int> answered = -1;
        std::thread asking([&] { answered = app::ask_running_copy_to_raise(later.holder_connection()) ? 1 : 0; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered != -1; }, 10000));
        asking.join();
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(raised, start);
    }
    EXPECT_EQ(first.state(), platform::InstanceLock::State::acquired) << "the guard is still held";
}

// An older copy (or a hung one) never answers: the second start falls back to its box.
TEST(WindowRaiser, aRunningCopyThatDoesNotAnswerIsReportedAsNotRaised)
{
    const PrivateRuntime runtime;
    const std::string name = random_guard_name();
    platform::InstanceLock first(name);
    ASSERT_EQ(first.state(), platform::InstanceLock::State::acquired);
    platform::InstanceLock later(name);
    ASSERT_EQ(later.state(), platform::InstanceLock::State::held_elsewhere);
    EXPECT_FALSE(app::ask_running_copy_to_raise(later.holder_connection()));
    EXPECT_FALSE(app::ask_running_copy_to_raise(-1));
}

// Should the socket ever be reachable by another user (a folder opened by hand), that user is
// neither answered nor lets the window be raised.
TEST(WindowRaiser, aProcessOfAnotherUserThatReachesTheSocketRaisesNothing)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to connect as another user";
    }
    RunningCopy copy;
    ASSERT_EQ(copy.first.state(), platform::InstanceLock::State::acquired);
    ::chmod(copy.runtime.path().c_str(), 0711);
    ::chmod(copy.first.socket_path().c_str(), 0777);

    std::atomic<bool> done = false;
    std::string answer;
    std::thread foreign([&] {
        answer = as_user(NOBODY, [&] {
            const int fd = connect_to(copy.first.socket_path());
            if (fd < 0) {
                return std::string("not connected");
            }
            char reply[16] = {};
            const auto got = ::read(fd, reply, sizeof reply);
            return got > 0 ? std::string(reply, static_cast<std::size_t>(got)) : std::string("closed");
        });
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    foreign.join();
    EXPECT_EQ(answer, "closed");
    EXPECT_EQ(copy.raised, 0);
}
#endif

// The window's options are answered before any display is needed; Qt's own are left to Qt.
TEST(CommandLine, helpVersionAndWrongOptionsAnswerWithoutAWindowAndQtOptionsPassOn)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> status;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0},
        {{"-h"}, 0},
        {{"--version"}, 0},
        {{"--bogus"}, 2},
        {{}, std::nullopt},
        {{"-platform", "offscreen"}, std::nullopt},
        {{"-style=fusion", "-reverse"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage = {"vantrollix"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back(argument.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto status = app::answer_command_line(static_cast<int>(argv.size()), argv.data(), "hidapi 0.0.0");
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << storage.back();
        if (c.arguments == std::vector<std::string>{"--version"}) {
            EXPECT_NE(out.find("vantrollix 1.03"), std::string::npos) << out;
            EXPECT_NE(out.find("hidapi 0.0.0"), std::string::npos) << out;
        }
        if (c.arguments == std::vector<std::string>{"--help"}) {
            EXPECT_NE(out.find("--version"), std::string::npos) << out;
        }
    }
}

} // namespace
} // namespace vx::test
