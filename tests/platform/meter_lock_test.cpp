#include "platform/meter_lock.h"

#include "abstract_socket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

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

TEST(MeterLock, aNameHeldBySomethingElseLetsEveryProgramUseTheMeter)
{
    const std::string name = unique_name();
    const int squatter = vx::test::bind_abstract(name + "-" + std::to_string(::geteuid()), false);
    ASSERT_GE(squatter, 0);
    const MeterLock lock(name);
    EXPECT_EQ(lock.state(), MeterLock::State::unavailable);
    EXPECT_TRUE(lock.may_use_meter());
    EXPECT_EQ(lock.holder(), "");
    ::close(squatter);
}
