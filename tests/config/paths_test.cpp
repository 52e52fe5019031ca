#include "config/tables.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace vx::config;
namespace fs = std::filesystem;

namespace {

// An application directory laid out like the build tree: resources/config beside the program.
struct BuildTreeApp {
    vx::test::TempDir dir;
    fs::path shipped = dir.write("resources/config/meterno", "[a]\nMeterNo = 1\nUIIndex = 1\nVersion = 100\n"
                                                             "[b]\nMeterNo = 2\nUIIndex = 2\nVersion = 100\n");
};

} // namespace

TEST(ConfigFile, ReadsTheShippedModelTableWhenNothingLiesBesideTheExecutable)
{
    const BuildTreeApp app;
    EXPECT_EQ(config_file("meterno", app.dir.path()), app.shipped);
    EXPECT_EQ(load_models(config_file("meterno", app.dir.path())).size(), 2u);
}

TEST(ConfigFile, IgnoresADirectoryNamedLikeTheFileBesideTheExecutable)
{
    const BuildTreeApp app;
    fs::create_directory(app.dir.path() / "meterno");
    EXPECT_EQ(config_file("meterno", app.dir.path()), app.shipped);
}

TEST(ConfigFile, LetsAFileBesideTheExecutableReplaceTheShippedTableWhole)
{
    const BuildTreeApp app;
    const auto beside = app.dir.write("meterno", "[only]\nMeterNo = 7\nUIIndex = 3\nVersion = 120\n");
    EXPECT_EQ(config_file("meterno", app.dir.path()), beside);
    const ModelTable expected = {{7, {3, 120}}};
    EXPECT_EQ(load_models(config_file("meterno", app.dir.path())), expected);
}

TEST(ConfigFile, GivesAnEmptyModelTableWhenNoFileExistsAnywhere)
{
    const vx::test::TempDir dir;
    EXPECT_TRUE(load_models(config_file("meterno", dir.path())).empty());
}

TEST(ResourceDir, PrefersTheBuildTreeThenTheInstalledShareFolderThenTheApplicationDir)
{
    const vx::test::TempDir root;
    const auto bin = root.path() / "bin";
    fs::create_directories(bin);
    EXPECT_EQ(resource_dir(bin), bin);

    fs::create_directories(root.path() / "share" / "vantrollix");
    EXPECT_EQ(resource_dir(bin), root.path() / "share" / "vantrollix");

    fs::create_directories(bin / "resources");
    EXPECT_EQ(resource_dir(bin), bin / "resources");
}

TEST(ApplicationDir, IsTheDirectoryHoldingThisVeryExecutable)
{
    const auto dir = application_dir();
    EXPECT_TRUE(dir.is_absolute());
#ifdef _WIN32
    EXPECT_TRUE(fs::is_regular_file(dir / "config_tests.exe"));
#else
    EXPECT_TRUE(fs::is_regular_file(dir / "config_tests"));
#endif
}
