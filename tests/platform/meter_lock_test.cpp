#include "platform/instance_lock.h"
#include "platform/meter_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

using vx::platform::MeterLock;
namespace fs = std::filesystem;

namespace {

class MeterLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vx-meter-lock-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        file = dir / "vantrollix.meter.lock";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path file;
};

TEST_F(MeterLockTest, theSecondProgramIsToldWhichProgramHoldsTheMeterUntilItLetsGo)
{
    {
        const MeterLock window("vantrollix", file);
        ASSERT_EQ(window.state(), MeterLock::State::acquired);
        const MeterLock cli("vantrollix-cli", file);
        EXPECT_EQ(cli.state(), MeterLock::State::held_elsewhere);
        EXPECT_FALSE(cli.may_use_meter());
        EXPECT_EQ(cli.holder(), "vantrollix (process " + std::to_string(::getpid()) + ")");
    }
    const MeterLock cli("vantrollix-cli", file);
    EXPECT_EQ(cli.state(), MeterLock::State::acquired);
    const MeterLock window("vantrollix", file);
    EXPECT_EQ(window.holder(), "vantrollix-cli (process " + std::to_string(::getpid()) + ")");
}

TEST_F(MeterLockTest, aNoteThatIsStaleBrokenOrPlantedNamesNobody)
{
    const vx::platform::InstanceLock held(file); // a holder that wrote no note of its own
    ASSERT_EQ(held.state(), vx::platform::InstanceLock::State::acquired);
    const std::string notes[] = {
        "vantrollix-cli 2147483646\n", // no such process any more
        "vantrollix-cli\n",
        "a b c 12\n",
        "rm -rf 12\n",
        "",
    };
    for (const std::string& note : notes) {
        std::ofstream(fs::path(file).concat(".holder"), std::ios::trunc) << note;
        const MeterLock second("vantrollix-cli", file);
        EXPECT_EQ(second.state(), MeterLock::State::held_elsewhere) << note;
        EXPECT_EQ(second.holder(), "") << note;
    }
    fs::remove(fs::path(file).concat(".holder"));
    fs::create_symlink("/proc/self/status", fs::path(file).concat(".holder"));
    EXPECT_EQ(MeterLock("vantrollix-cli", file).holder(), "");
}

TEST_F(MeterLockTest, aLockFileThatCannotBeUsedLetsEveryProgramUseTheMeter)
{
    fs::create_symlink(dir / "elsewhere", file);
    const MeterLock lock("vantrollix-cli", file);
    EXPECT_EQ(lock.state(), MeterLock::State::unavailable);
    EXPECT_TRUE(lock.may_use_meter());
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(MeterLockTest, theLockLivesBesideTheOneCopyGuard)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    EXPECT_EQ(MeterLock::meter_lock_path(), dir / "vantrollix.meter.lock");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(MeterLock::meter_lock_path(), fs::path("/tmp") / ("vantrollix-" + std::to_string(::getuid()) + ".meter.lock"));
    if (saved) {
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    }
}

} // namespace
