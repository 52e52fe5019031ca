// What may lie at a table's path besides a table: each is refused with the file and the reason,
// and none of them can hold the start or fill the memory.
#include "config/table_file.h"
#include "config/tables.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vx::config;
namespace fs = std::filesystem;

namespace {

const std::string ONE_UNIT = "[lx]\nUnitNo = 0\nUnitName = lx\nDecimalNumber = 1\n";

// Pipes, sockets, devices and a child per load are POSIX; the Windows build runs the rest
// (tests/windows checks folders and oversized tables there).
#ifndef _WIN32

void make_fifo(const fs::path& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// A listening Unix socket bound at `path`; closed with the returned descriptor.
int make_socket(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// What a load in a child process ended with, so a read that blocks or runs away ends the
// child (by its alarm) instead of hanging or flooding this test.
struct Outcome {
    bool ended = false; // false: killed by the alarm
    bool refused = false;
    std::string text; // "<file>|<line or ->|<reason>" when refused
};

Outcome load_in_child(const fs::path& file)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::alarm(5);
        std::string text = "accepted";
        try {
            load_units(file);
        } catch (const ConfigError& error) {
            text = error.file().string() + "|" + (error.line() ? std::to_string(*error.line()) : "-") + "|"
                + error.reason();
        }
        [[maybe_unused]] const auto written = ::write(pipe_ends[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string text;
    char buffer[512];
    for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {ended, ended && text != "accepted", text};
}

struct Refused {
    const char* what;
    std::function<void(const vx::test::TempDir&, const fs::path&)> make; // puts it at the path
    std::string reason_contains;
};

#endif

} // namespace

#ifndef _WIN32
TEST(TableFile, RefusesWhatIsNoRegularFileOrIsTooLargeNamingTheFileAndTheReasonWithoutBlocking)
{
    const std::string big_comment = "# " + std::string(1000, 'x') + "\n";
    std::string over_a_mebibyte;
    while (over_a_mebibyte.size() <= MAX_TABLE_FILE_BYTES) {
        over_a_mebibyte += big_comment;
    }
    const std::vector<Refused> cases{
        {"pipe", [](const auto&, const fs::path& path) { make_fifo(path); }, "it is a pipe (FIFO), not a regular file"},
        {"link to a pipe",
         [](const auto& dir, const fs::path& path) {
             make_fifo(dir.path() / "fifo");
             fs::create_symlink(dir.path() / "fifo", path);
         },
         "it is a pipe (FIFO), not a regular file (it links to "},
        {"link to /dev/zero", [](const auto&, const fs::path& path) { fs::create_symlink("/dev/zero", path); },
         "it is a character device, not a regular file (it links to /dev/zero)"},
        {"folder", [](const auto&, const fs::path& path) { fs::create_directory(path); }, "it is a folder, not a file"},
        {"socket", [](const auto&, const fs::path& path) { ::close(make_socket(path)); },
         "it is a socket, not a regular file"},
        {"file over 1 MiB",
         [&](const auto& dir, const fs::path& path) { dir.write(path.filename(), over_a_mebibyte); },
         "the file is larger than the 1 MiB a table may have (" + std::to_string(over_a_mebibyte.size()) + " bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vx::test::TempDir dir;
        const auto file = dir.path() / "unitno";
        c.make(dir, file);

        const Outcome outcome = load_in_child(file);
        EXPECT_TRUE(outcome.ended) << "the load blocked or ran away";
        EXPECT_TRUE(outcome.refused) << outcome.text;
        // The file, no line, then the reason.
        const std::string expected_start = file.string() + "|-|";
        EXPECT_TRUE(outcome.text.starts_with(expected_start)) << outcome.text;
        EXPECT_NE(outcome.text.find(c.reason_contains), std::string::npos) << outcome.text;
    }
}

#endif

TEST(TableFile, ReadsAFileOfExactlyTheLimitAndALinkToARegularFile)
{
    const vx::test::TempDir dir;
    std::string text = ONE_UNIT;
    while (text.size() + 1000 < MAX_TABLE_FILE_BYTES) {
        text += "# " + std::string(997, 'x') + "\n";
    }
    text += std::string(MAX_TABLE_FILE_BYTES - text.size(), '\n');
    ASSERT_EQ(text.size(), MAX_TABLE_FILE_BYTES);
    const auto file = dir.write("unitno", text);
    EXPECT_EQ(load_units(file).size(), 1u);

#ifndef _WIN32 // links need a privilege on Windows
    fs::create_symlink(file, dir.path() / "link");
    EXPECT_EQ(load_units(dir.path() / "link").size(), 1u);
#endif
}

TEST(TableFile, RefusesALineOverFourKibibytesNamingItsLine)
{
    const vx::test::TempDir dir;
    const std::string longest = "UnitName = " + std::string(4096 - 11, 'x');
    EXPECT_EQ(load_units(dir.write("fits", "[u]\nUnitNo = 0\nDecimalNumber = 0\n" + longest + "\n")).at(0).name.size(),
              4096u - 11u);

    const auto file = dir.write("unitno", "[u]\nUnitNo = 0\nDecimalNumber = 0\n" + longest + "x\n");
    try {
        load_units(file);
        ADD_FAILURE() << "accepted";
    } catch (const ConfigError& error) {
        EXPECT_EQ(error.file(), file);
        EXPECT_EQ(error.line(), 4);
        EXPECT_EQ(error.reason(), "the line is longer than 4096 bytes");
    }
}
