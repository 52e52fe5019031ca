#include "xls/replace_file.h"

#include "xls/workbook.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vx::xls {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const fs::path& target, const std::string& why)
{
    throw XlsError("cannot save " + target.string() + ": " + why);
}

bool has_write_permission(fs::perms p)
{
    return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) != fs::perms::none;
}

// Follows a link so that the file it names is replaced and the link stays.
fs::path resolve_target(const fs::path& target)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) {
            return resolved;
        }
    }
    return target;
}

void check_target(const fs::path& target, fs::file_status& status)
{
    std::error_code ec;
    status = fs::status(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        fail(target, ec.message());
    }
    if (!fs::exists(status)) {
        return;
    }
    if (fs::is_directory(status)) {
        fail(target, "it is a folder");
    }
    if (!fs::is_regular_file(status)) {
        fail(target, "it is not a regular file");
    }
    // Checked on the permission bits as well, because a privileged user may write anything:
    // a file its owner marked read-only stays as it is.
    if (!has_write_permission(status.permissions())) {
        fail(target, "the file is read-only");
    }
#ifndef _WIN32
    if (::access(target.c_str(), W_OK) != 0) {
        fail(target, "the file is read-only");
    }
#endif
}

fs::path temporary_name(const fs::path& target, std::mt19937_64& random)
{
    static const char* const digits = "0123456789abcdef";
    std::string suffix;
    for (std::uint64_t bits = random(); suffix.size() < 12; bits >>= 4) {
        suffix.push_back(digits[bits & 0xF]);
    }
    fs::path name = ".";
    name += target.filename();
    name += "." + suffix + ".tmp";
    return target.parent_path() / name;
}

void sync_folder([[maybe_unused]] const fs::path& folder)
{
#ifndef _WIN32
    // Makes the rename itself durable; a folder that cannot be opened is no failure of the save.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// Removes the temporary file unless the save got as far as renaming it.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : _path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!_kept) {
            std::error_code ignored;
            fs::remove(_path, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void keep() { _kept = true; }

private:
    fs::path _path;
    bool _kept = false;
};

} // namespace

void replace_file(const fs::path& requested, const std::function<void(OutputFile&)>& fill)
{
    if (requested.empty() || !requested.has_filename()) {
        fail(requested, "no file name");
    }
    const fs::path target = resolve_target(requested);
    fs::file_status old_status;
    check_target(target, old_status);

    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fail(target, "the folder does not exist");
    }

    std::mt19937_64 random{std::random_device{}()};
    std::optional<TemporaryFile> guard; // declared first, so the file is closed before it is removed
    OutputFile file;
    fs::path temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = temporary_name(target, random);
        if (file.create_new(temporary)) {
            break;
        }
        if (attempt == 16) {
            fail(target, "no free temporary file name");
        }
    }
    guard.emplace(temporary);

    try {
        fill(file);
        file.commit();
    } catch (const XlsError&) {
        throw;
    } catch (const std::exception& e) {
        std::throw_with_nested(XlsError("cannot save " + target.string() + ": " + e.what()));
    }

    if (fs::exists(old_status)) {
        fs::permissions(temporary, old_status.permissions(), ec); // a replaced file keeps its mode
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fail(target, ec.message());
    }
    guard->keep();
    sync_folder(folder);
}

} // namespace vx::xls
