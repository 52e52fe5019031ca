// A second start asks the running copy, over the one-copy guard's socket, to bring its window
// forward. Names here are random, so no copy of the program on this machine is disturbed.
#include "support/qt_app.h"

#include "app/command_line.h"
#include "app/window_raiser.h"
#include "platform/instance_lock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

namespace vx::test {
namespace {

std::string random_guard_name()
{
    return "vx-raise-test-" + std::to_string(std::random_device{}());
}

#ifndef _WIN32
TEST(WindowRaiser, eachLaterStartIsAnsweredAndRaisesTheWindowOnce)
{
    qt_app();
    const std::string name = random_guard_name();
    platform::InstanceLock first(name);
    ASSERT_EQ(first.state(), platform::InstanceLock::State::acquired);
    int raised = 0;
    const app::WindowRaiser raiser(first.listening_socket(), [&] { ++raised; });
    ASSERT_TRUE(raiser.listening());

    for (int start = 1; start <= 3; ++start) {
        platform::InstanceLock later(name);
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
    const std::string name = random_guard_name();
    platform::InstanceLock first(name);
    ASSERT_EQ(first.state(), platform::InstanceLock::State::acquired);
    platform::InstanceLock later(name);
    ASSERT_EQ(later.state(), platform::InstanceLock::State::held_elsewhere);
    EXPECT_FALSE(app::ask_running_copy_to_raise(later.holder_connection()));
    EXPECT_FALSE(app::ask_running_copy_to_raise(-1));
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
