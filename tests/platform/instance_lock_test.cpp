#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <unistd.h>

using vx::platform::InstanceLock;
namespace fs = std::filesystem;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("vx-lock-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

} // namespace

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    const auto file = dir / "vantrollix.lock";
    {
        const InstanceLock first(file);
        EXPECT_EQ(first.state(), InstanceLock::State::acquired);
        EXPECT_EQ(InstanceLock(file).state(), InstanceLock::State::held_elsewhere);
    }
    // The file is still there, yet it blocks nobody: only a held lock counts.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(InstanceLock(file).state(), InstanceLock::State::acquired);
}

TEST_F(InstanceLockTest, APlantedSymlinkOrAMissingFolderLeavesTheGuardOutOfForce)
{
    fs::create_symlink(dir / "elsewhere", dir / "vantrollix.lock");
    EXPECT_EQ(InstanceLock(dir / "vantrollix.lock").state(), InstanceLock::State::unavailable);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(InstanceLock(dir / "missing" / "vantrollix.lock").state(), InstanceLock::State::unavailable);
}

TEST_F(InstanceLockTest, LockFileLivesInTheUsersRuntimeFolderElseInTmpNamedForTheUser)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    const auto fallback = fs::path("/tmp") / ("vantrollix-" + std::to_string(::getuid()) + ".lock");

    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    EXPECT_EQ(vx::platform::instance_lock_path(), dir / "vantrollix.lock");
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(vx::platform::instance_lock_path(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(vx::platform::instance_lock_path(), fallback);

    if (saved) {
        ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    }
}
