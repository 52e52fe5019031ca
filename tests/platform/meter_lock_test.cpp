#include "platform/meter_lock.h"

#include "private_runtime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using vx::platform::MeterLock;

namespace {

// A lock name of its own for each test, apart from the real meter lock and other test runs.
std::string unique_name()
{
    return "vx-meter-lock-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
}

std::string this_program()
{
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    return name;
}

} // namespace

TEST(MeterLock, theSecondProgramIsToldWhichProgramHoldsTheMeterUntilItLetsGo)
{
    const vx::test::PrivateRuntime runtime;
    const std::string name = unique_name();
    {
        const MeterLock window(name);
        ASSERT_EQ(window.state(), MeterLock::State::acquired);
        const MeterLock cli(name);
        EXPECT_EQ(cli.state(), MeterLock::State::held_elsewhere);
        EXPECT_FALSE(cli.may_use_meter());
        EXPECT_EQ(cli.holder(), this_program() + " (process " + std::to_string(::getpid()) + ")");
    }
    const MeterLock cli(name);
    EXPECT_EQ(cli.state(), MeterLock::State::acquired);
    EXPECT_TRUE(cli.may_use_meter());
}

// A lock that cannot be made sure of keeps the meter closed to every program and says why:
// another program may be talking to the meter, and two on one meter take each other's replies.
TEST(MeterLock, aLockThatCannotBeMadeSureOfFailsClosedNamingTheCause)
{
    const vx::test::PrivateRuntime runtime;
    const std::string name = unique_name();
    const auto lock_file = runtime.path() / (name + ".lock");
    ASSERT_EQ(::mkfifo(lock_file.c_str(), 0600), 0);
    const MeterLock lock(name);
    EXPECT_EQ(lock.state(), MeterLock::State::unavailable);
    EXPECT_FALSE(lock.may_use_meter());
    EXPECT_EQ(lock.holder(), "");
    EXPECT_EQ(lock.problem(),
              "the meter lock cannot be made sure of: " + lock_file.string() + ": it is not a lock file of this user");
}

// A script that polls once a minute, refused each time, never wears the lock down.
TEST(MeterLock, everyOneOfThousandsOfRefusedStartsIsToldWhoHoldsTheMeter)
{
    const vx::test::PrivateRuntime runtime;
    const std::string name = unique_name();
    const MeterLock window(name);
    ASSERT_EQ(window.state(), MeterLock::State::acquired);
    const std::string holder = this_program() + " (process " + std::to_string(::getpid()) + ")";
    for (int start = 0; start < 5000; ++start) {
        const MeterLock cli(name);
        ASSERT_EQ(cli.state(), MeterLock::State::held_elsewhere) << "start " << start;
        ASSERT_EQ(cli.holder(), holder);
    }
}
