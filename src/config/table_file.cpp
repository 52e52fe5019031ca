#include "config/table_file.h"

#include "config/tables.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vx::config {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void refuse(const fs::path& file, const std::string& reason)
{
    throw ConfigError(file, std::nullopt, reason);
}

std::string too_large(std::optional<unsigned long long> size)
{
    std::string reason = "the file is larger than the 1 MiB a table may have";
    if (size) {
        reason += " (" + std::to_string(*size) + " bytes)";
    }
    return reason;
}

#ifndef _WIN32

// Says what lies at the path instead, and where a link points, so the user can find it.
std::string not_regular(const fs::path& file, mode_t mode)
{
    std::string kind = "it is not a regular file";
    if (S_ISDIR(mode)) {
        kind = "it is a folder, not a file";
    } else if (S_ISFIFO(mode)) {
        kind = "it is a pipe (FIFO), not a regular file";
    } else if (S_ISCHR(mode)) {
        kind = "it is a character device, not a regular file";
    } else if (S_ISBLK(mode)) {
        kind = "it is a block device, not a regular file";
    } else if (S_ISSOCK(mode)) {
        kind = "it is a socket, not a regular file";
    }
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        const auto target = fs::read_symlink(file, error);
        if (!error) {
            kind += " (it links to " + target.string() + ")";
        }
    }
    return kind;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) { }
    ~Descriptor() { ::close(_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int _fd;
};

// The type is checked before the open, because opening a device can have effects of its own,
// and again on the opened descriptor, because the path may change in between. O_NONBLOCK
// keeps a pipe that appears there in the meantime from holding the open or the read.
std::optional<std::string> read_posix(const fs::path& file)
{
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(before.st_mode)) {
        refuse(file, not_regular(file, before.st_mode));
    }
    if (static_cast<unsigned long long>(before.st_size) > MAX_TABLE_FILE_BYTES) {
        refuse(file, too_large(static_cast<unsigned long long>(before.st_size)));
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    const Descriptor opened(fd);
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        refuse(file, std::string("the file could not be examined: ") + std::strerror(errno));
    }
    if (!S_ISREG(now.st_mode)) {
        refuse(file, not_regular(file, now.st_mode));
    }
    // Read one byte past the limit, so a file that grows while we read (or that reports no
    // size at all) is still caught.
    std::string bytes(MAX_TABLE_FILE_BYTES + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            refuse(file, std::string("the file could not be read to its end: ") + std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    if (filled > MAX_TABLE_FILE_BYTES) {
        refuse(file, too_large(std::nullopt));
    }
    bytes.resize(filled);
    bytes.shrink_to_fit();
    return bytes;
}

#else

std::optional<std::string> read_windows(const fs::path& file)
{
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::exists(status)) {
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        refuse(file, "it is a folder, not a file");
    }
    if (!fs::is_regular_file(status)) {
        refuse(file, "it is not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(MAX_TABLE_FILE_BYTES + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        refuse(file, "the file could not be read to its end");
    }
    const auto filled = static_cast<std::size_t>(in.gcount());
    if (filled > MAX_TABLE_FILE_BYTES) {
        refuse(file, too_large(std::nullopt));
    }
    bytes.resize(filled);
    return bytes;
}

#endif

} // namespace

std::optional<std::string> read_table_file(const fs::path& file)
{
#ifdef _WIN32
    return read_windows(file);
#else
    return read_posix(file);
#endif
}

} // namespace vx::config
