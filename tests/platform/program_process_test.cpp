// Starts the real program as separate processes, headless, and watches them from outside.
#include "open_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <random>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto WINDOW_UP_TIMEOUT = 30s;
// The refused copy's warning box closes itself after 10 s when nobody clicks it.
constexpr auto REFUSED_EXIT_TIMEOUT = 30s;

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

QString qstring(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

class ProgramProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("vx-process-" + std::to_string(std::random_device{}()));
        runtime = root / "run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
    }

    void TearDown() override
    {
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A copy started headless with its own runtime folder, so copies started by other tests
    // on this machine neither block nor are blocked by these.
    QProcess& start(const fs::path& program)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", qstring(runtime));
        auto& process = *processes.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(qstring(program), {});
        EXPECT_TRUE(process.waitForStarted(10000)) << program;
        return process;
    }

    static bool running(QProcess& process)
    {
        process.waitForFinished(0);
        return process.state() == QProcess::Running;
    }

    fs::path root;
    fs::path runtime;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace

TEST_F(ProgramProcessTest, SecondCopyExitsWithStatusZeroWithoutAWindowAndAKilledCopyBlocksNobody)
{
    // A private copy of the program with its model table beside it, the file we watch.
    const auto app_dir = root / "app";
    fs::create_directories(app_dir);
    fs::copy_file(VX_PROGRAM, app_dir / "vantrollix");
    fs::create_directory_symlink(fs::path(VX_PROGRAM).parent_path() / "resources", app_dir / "resources");
    fs::copy_file(fs::path(VX_SOURCE_DIR) / "resources" / "config" / "meterno", app_dir / "meterno");
    vx::test::OpenWatch models(app_dir / "meterno");

    auto& first = start(app_dir / "vantrollix");
    ASSERT_TRUE(wait_until([&] { return models.opens() >= 1; }, WINDOW_UP_TIMEOUT)) << "first copy built no window";
    const int opens_by_first = models.opens();

    auto& second = start(app_dir / "vantrollix");
    ASSERT_TRUE(second.waitForFinished(static_cast<int>(std::chrono::milliseconds(REFUSED_EXIT_TIMEOUT).count())));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(models.opens(), opens_by_first) << "the second copy built a main window";
    EXPECT_TRUE(running(first)) << "the first copy was disturbed";

    first.kill(); // SIGKILL: no clean-up, the lock file stays behind
    ASSERT_TRUE(first.waitForFinished(10000));

    auto& third = start(app_dir / "vantrollix");
    EXPECT_TRUE(wait_until([&] { return models.opens() > opens_by_first; }, WINDOW_UP_TIMEOUT))
        << "a stale lock blocked the next start";
    EXPECT_TRUE(running(third));
}

TEST_F(ProgramProcessTest, InstalledTreeStartsFromItsPrefixAndFindsItsStyleSheetAndTables)
{
    const auto prefix = root / "prefix";
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedChannels);
    install.start(VX_CMAKE_COMMAND, {"--install", VX_BINARY_DIR, "--prefix", qstring(prefix)});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0);

    const auto share = prefix / "share" / "vantrollix";
    for (const auto& file : {share / "ui" / "psblue.css", share / "config" / "meterno", share / "config" / "unitno",
                             share / "config" / "probeno", share / "image" / "led_on.png",
                             prefix / "share" / "applications" / "vantrollix.desktop",
                             prefix / "lib" / "udev" / "rules.d" / "70-vantrollix.rules"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    if (fs::exists(fs::path(VX_SOURCE_DIR) / "resources" / "image" / "app_icon.png")) {
        EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "vantrollix.png"));
    }
    vx::test::OpenWatch style(share / "ui" / "psblue.css");
    vx::test::OpenWatch models(share / "config" / "meterno");
    vx::test::OpenWatch units(share / "config" / "unitno");

    auto& program = start(prefix / "bin" / "vantrollix");
    ASSERT_TRUE(wait_until([&] { return models.opens() >= 1; }, WINDOW_UP_TIMEOUT)) << "no window built";
    QThread::sleep(3);
    EXPECT_TRUE(running(program)) << "the installed program did not stay up";
    EXPECT_GE(style.opens(), 1);
    EXPECT_GE(units.opens(), 1); // read by the records page, built after the model table
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
