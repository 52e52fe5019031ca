// Starts the real program as separate processes, headless, and watches them from outside.
#include "abstract_socket.h"
#include "platform/instance_lock.h"
#include "private_runtime.h"
#include "open_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto WINDOW_UP_TIMEOUT = 30s;
constexpr const char* GUARD_NAME = "Terovask_Vantrollix_V1_03";
using vx::test::NOBODY;
constexpr rlim_t RUNAWAY_MEMORY_BOUND = rlim_t{4} << 30;

// AddressSanitizer reserves terabytes of address space for its shadow memory at start, so an
// address-space bound would stop a sanitized copy before it runs; the sanitizer's own bound on
// resident memory takes its place there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
constexpr bool ADDRESS_SANITIZER = __has_feature(address_sanitizer);
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// Set by main: the copies started here run in a network namespace of their own.
bool private_network = false;

// The program's guard is one per user in a network namespace, whatever the environment. A
// namespace of our own keeps the copies started here apart from a copy the user runs and from
// copies that other test runs on this machine start.
bool enter_private_network_namespace()
{
    if (::unshare(CLONE_NEWNET) == 0) {
        return true;
    }
    // Without root: a user namespace of our own that maps us to ourselves.
    const auto uid = ::geteuid();
    const auto gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        return false;
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
    std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
    return true;
}

// The resident memory of a process, in KiB.
long resident_kib(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}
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
        if (!private_network) {
            GTEST_SKIP() << "no network namespace of our own here (needs root or user namespaces)";
        }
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

    // A copy started headless with its own runtime folder; `adjust` may change its environment.
    QProcess& start(const fs::path& program, const std::function<void(QProcessEnvironment&)>& adjust = {})
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", qstring(runtime));
        environment.insert("XDG_CONFIG_HOME", qstring(root / "config")); // remembered choices stay here
        if (adjust) {
            adjust(environment);
        }
        // A copy that reads without end fails at this bound instead of taking the machine's memory.
        if (ADDRESS_SANITIZER) {
            const QString options = environment.value("ASAN_OPTIONS");
            environment.insert("ASAN_OPTIONS", (options.isEmpty() ? "" : options + ":") + "hard_rss_limit_mb="
                                                   + QString::number(RUNAWAY_MEMORY_BOUND >> 20));
        }
        auto& process = *processes.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        if (!ADDRESS_SANITIZER) {
            process.setChildProcessModifier([] {
                const rlimit bound{RUNAWAY_MEMORY_BOUND, RUNAWAY_MEMORY_BOUND};
                ::setrlimit(RLIMIT_AS, &bound);
            });
        }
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

    // A private copy of the program with its resources linked beside it and its model table
    // (the file we watch: only the main window reads it) copied there.
    fs::path private_copy()
    {
        const auto app_dir = root / "app";
        fs::create_directories(app_dir);
        fs::copy_file(VX_PROGRAM, app_dir / "vantrollix");
        fs::create_directory_symlink(fs::path(VX_PROGRAM).parent_path() / "resources", app_dir / "resources");
        fs::copy_file(fs::path(VX_SOURCE_DIR) / "resources" / "config" / "meterno", app_dir / "meterno");
        return app_dir;
    }

    fs::path root;
    fs::path runtime;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace

TEST_F(ProgramProcessTest, SecondCopyExitsWithStatusZeroWithoutAWindowWhateverItsEnvironmentAndAKilledCopyBlocksNobody)
{
    const auto app_dir = private_copy();
    vx::test::OpenWatch models(app_dir / "meterno");

    auto& first = start(app_dir / "vantrollix");
    ASSERT_TRUE(wait_until([&] { return models.opens() >= 1; }, WINDOW_UP_TIMEOUT)) << "first copy built no window";
    const int opens_by_first = models.opens();

    // Another environment of the same session: another home and temporary folder.
    const auto elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    auto& second = start(app_dir / "vantrollix", [&](QProcessEnvironment& environment) {
        environment.insert("HOME", qstring(elsewhere));
        environment.insert("TMPDIR", qstring(elsewhere));
    });
    ASSERT_TRUE(second.waitForFinished(static_cast<int>(std::chrono::milliseconds(REFUSED_EXIT_TIMEOUT).count())));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(models.opens(), opens_by_first) << "the second copy built a main window";
    EXPECT_TRUE(running(first)) << "the first copy was disturbed";

    first.kill(); // SIGKILL: no clean-up
    ASSERT_TRUE(first.waitForFinished(10000));

    auto& third = start(app_dir / "vantrollix");
    EXPECT_TRUE(wait_until([&] { return models.opens() > opens_by_first; }, WINDOW_UP_TIMEOUT))
        << "a killed copy blocked the next start";
    EXPECT_TRUE(running(third));
}

// The guard lives in the user's private runtime folder: another user can neither hold its name
// (as last round's abstract socket name could be held) nor reach the running copy's socket.
TEST_F(ProgramProcessTest, AProcessOfAnotherUserCanNeitherKeepTheWindowFromStartingNorReachIt)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to act as another user";
    }
    const auto app_dir = private_copy();
    vx::test::OpenWatch models(app_dir / "meterno");
    const vx::test::ForeignHolder squatter(std::string(GUARD_NAME) + "-" + std::to_string(::geteuid()), NOBODY);
    ASSERT_TRUE(squatter.holding());

    auto& program = start(app_dir / "vantrollix");
    ASSERT_TRUE(wait_until([&] { return models.opens() >= 1; }, WINDOW_UP_TIMEOUT)) << "the start was kept off";
    const fs::path socket = runtime / (std::string(GUARD_NAME) + ".socket");
    ASSERT_TRUE(wait_until([&] { return fs::exists(fs::symlink_status(socket)); }, WINDOW_UP_TIMEOUT));
    EXPECT_EQ(vx::test::as_user(NOBODY,
                                [&] {
                                    const bool reached = vx::test::connect_to(socket) >= 0;
                                    return std::string(reached ? "reached" : std::strerror(errno));
                                }),
              std::strerror(EACCES));
    EXPECT_TRUE(running(program));
}

// A running copy of the same user that answers a second start with bytes but never a line end
// holds that start for a bounded time only: it ends with status 0 and builds no window.
TEST_F(ProgramProcessTest, ASecondStartThatIsAnsweredByAnEndlessTrickleGivesUpAndEnds)
{
    const auto app_dir = private_copy();
    vx::test::OpenWatch models(app_dir / "meterno");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const vx::platform::InstanceLock holder(GUARD_NAME);
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(holder.state(), vx::platform::InstanceLock::State::acquired) << holder.problem();
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        const int connection = ::accept(holder.listening_socket(), nullptr, nullptr);
        while (!stop && connection >= 0 && ::send(connection, "r", 1, MSG_NOSIGNAL) == 1) {
            std::this_thread::sleep_for(100ms);
        }
        if (connection >= 0) {
            ::close(connection);
        }
    });

    auto& second = start(app_dir / "vantrollix");
    const bool ended = second.waitForFinished(static_cast<int>(std::chrono::milliseconds(REFUSED_EXIT_TIMEOUT).count()));
    stop = true;
    trickle.join();
    ASSERT_TRUE(ended) << "the second start still waits";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(models.opens(), 0);
}

TEST_F(ProgramProcessTest, APipeAndALinkToDevZeroAsTablesNeitherHoldTheStartNorFillTheMemory)
{
    // Resources of its own: the shipped look, and hostile table files the page and window read.
    const auto app_dir = root / "app";
    const auto resources = app_dir / "resources";
    fs::create_directories(resources / "config");
    fs::copy_file(VX_PROGRAM, app_dir / "vantrollix");
    const auto shipped = fs::path(VX_PROGRAM).parent_path() / "resources";
    fs::create_directory_symlink(shipped / "ui", resources / "ui");
    fs::create_directory_symlink(shipped / "image", resources / "image");
    fs::create_symlink("/dev/zero", resources / "config" / "meterno");
    ASSERT_EQ(::mkfifo((resources / "config" / "unitno").c_str(), 0600), 0);
    fs::copy_file(shipped / "config" / "probeno", resources / "config" / "probeno");
    // The page reads the probe table after the unit catalogue, so an open of it shows the start
    // got past both hostile files.
    vx::test::OpenWatch probes(resources / "config" / "probeno");

    auto& program = start(app_dir / "vantrollix");
    ASSERT_TRUE(wait_until([&] { return probes.opens() >= 1; }, WINDOW_UP_TIMEOUT)) << "the start hangs";
    QThread::sleep(2);
    EXPECT_TRUE(running(program));
    EXPECT_LT(resident_kib(program.processId()), 300 * 1024);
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
    private_network = enter_private_network_namespace(); // before any thread exists
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
