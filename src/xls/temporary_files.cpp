#include "xls/temporary_files.h"

#ifdef _WIN32
#include "xls/temporary_files_win32.h"
#endif

#include <cstdint>
#include <string>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vx::xls {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t SUFFIX_DIGITS = 12;
constexpr std::string_view SUFFIX_END = ".tmp";

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

#ifndef _WIN32

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) { }
    ~Descriptor()
    {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

bool is_old(const struct stat& status)
{
    const auto written = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec));
    return std::chrono::system_clock::now() - written >= STALE_TEMPORARY_AGE;
}

// Removes one candidate if every check holds at the moment of removal. The lock is taken
// before the last look at the name, and held over the unlink, so a save that still writes
// the file (and holds its lock) keeps it.
void remove_if_stale(int folder, const char* name)
{
    const Descriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return;
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()
        || !is_old(opened)) {
        return;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev
        || named.st_ino != opened.st_ino) {
        return;
    }
    ::unlinkat(folder, name, 0);
}

void remove_stale_in(const fs::path& folder)
{
    const Descriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (directory.get() < 0) {
        return;
    }
    // A second descriptor for the listing, because closedir closes the one it is given.
    DIR* listing = ::fdopendir(::dup(directory.get()));
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (is_temporary_name(entry->d_name)) {
            remove_if_stale(directory.get(), entry->d_name);
        }
    }
    ::closedir(listing);
}

#endif

} // namespace

fs::path temporary_name(const fs::path& target, std::mt19937_64& random)
{
    static const char* const digits = "0123456789abcdef";
    std::string suffix;
    for (std::uint64_t bits = random(); suffix.size() < SUFFIX_DIGITS; bits >>= 4) {
        suffix.push_back(digits[bits & 0xF]);
    }
    fs::path name = ".";
    name += shortened_for_temporary(target.filename());
    name += "." + suffix + std::string(SUFFIX_END);
    return target.parent_path() / name;
}

fs::path shortened_for_temporary(const fs::path& file_name)
{
    constexpr std::size_t added = 1 + 1 + SUFFIX_DIGITS + SUFFIX_END.size();
    fs::path::string_type name = file_name.native();
    if (name.size() + added <= MAX_FILE_NAME_UNITS) {
        return file_name;
    }
    name.resize(MAX_FILE_NAME_UNITS - added);
    // Never end inside a character: a UTF-8 sequence here, a surrogate pair on Windows.
#ifdef _WIN32
    if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF) {
        name.pop_back();
    }
#else
    std::size_t start = name.size();
    while (start > 0 && (static_cast<unsigned char>(name[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start > 0 && static_cast<unsigned char>(name[start - 1]) >= 0xC0) {
        const auto lead = static_cast<unsigned char>(name[start - 1]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (name.size() - (start - 1) < length) {
            name.resize(start - 1);
        }
    }
#endif
    return fs::path(name);
}

bool is_temporary_name(std::string_view name)
{
    // "." + a name of at least one character + "." + 12 lower-case hex digits + ".tmp"
    constexpr std::size_t tail = 1 + SUFFIX_DIGITS + SUFFIX_END.size();
    if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(SUFFIX_END)) {
        return false;
    }
    const auto dot = name.size() - tail;
    if (name[dot] != '.') {
        return false;
    }
    for (const char c : name.substr(dot + 1, SUFFIX_DIGITS)) {
        if (!is_lower_hex(c)) {
            return false;
        }
    }
    return true;
}

void remove_stale_temporaries(const fs::path& folder)
{
#ifdef _WIN32
    win32::remove_stale_temporaries(folder);
#else
    remove_stale_in(folder);
#endif
}

} // namespace vx::xls
