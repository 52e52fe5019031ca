#include "xls/replace_file.h"

#include "xls/temporary_files.h"
#include "xls/workbook.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "xls/replace_file_win32.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vx::xls {
namespace fs = std::filesystem;
namespace {

// Links are followed at most this often before the target counts as a loop (the kernel's own limit).
constexpr int MAX_LINK_HOPS = 40;
constexpr int NAME_ATTEMPTS = 16;

[[noreturn]] void fail(const fs::path& target, const std::string& why)
{
    throw XlsError("cannot save " + target.string() + ": " + why);
}

[[noreturn, maybe_unused]] void fail_with_errno(const fs::path& target, const std::string& what)
{
    const int error = errno;
    fail(target, what + ": " + std::strerror(error));
}

// What of a replaced file the new one keeps.
struct ExistingFile {
    fs::perms permissions = fs::perms::none;
#ifndef _WIN32
    uid_t owner = 0;
    gid_t group = 0;
#endif
};

#ifndef _WIN32
// The kernel's rule for links in shared folders (fs.protected_symlinks): in a folder that is
// sticky and writable by everyone, such as /tmp, a link is followed only when its owner is the
// follower or the folder's owner. Anyone may plant a link there under a name a user is about to
// save to; following it would replace whatever file of the user's it names. A save keeps the
// rule itself, whether or not the system's switch is on.
void refuse_planted_link(const fs::path& link)
{
    struct stat planted {};
    struct stat folder {};
    const fs::path parent = link.parent_path().empty() ? fs::path(".") : link.parent_path();
    if (::lstat(link.c_str(), &planted) != 0 || ::stat(parent.c_str(), &folder) != 0) {
        return; // gone meanwhile: nothing is followed
    }
    const bool shared_folder = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (shared_folder && planted.st_uid != ::geteuid() && planted.st_uid != folder.st_uid) {
        fail(link, "it is a link that another user (user id " + std::to_string(planted.st_uid) +
                       ") made in a shared folder; it is not followed");
    }
}
#endif

// The file a save writes: `target` itself, or the file its link names (a dangling link
// included), so that the link stays and the file it names is created or replaced.
fs::path follow_links(fs::path path)
{
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) {
            return path;
        }
#ifndef _WIN32
        refuse_planted_link(path);
#endif
        const fs::path destination = fs::read_symlink(path, ec);
        if (ec) {
            fail(path, ec.message());
        }
        path = destination.is_absolute() ? destination : path.parent_path() / destination;
    }
    fail(path, "too many levels of links");
}

bool has_write_permission(fs::perms p)
{
    return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) != fs::perms::none;
}

std::optional<ExistingFile> examine_target(const fs::path& target)
{
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        fail(target, ec.message());
    }
    if (!fs::exists(status)) {
        return std::nullopt;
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
    ExistingFile existing{status.permissions()};
#ifndef _WIN32
    if (::access(target.c_str(), W_OK) != 0) {
        fail(target, "the file is read-only");
    }
    struct stat owner {};
    if (::stat(target.c_str(), &owner) != 0) {
        fail_with_errno(target, "cannot examine the file");
    }
    existing.owner = owner.st_uid;
    existing.group = owner.st_gid;
#endif
    return existing;
}

// Removes a temporary that has a name unless the save got as far as renaming it.
class TemporaryName {
public:
    TemporaryName() = default;
    ~TemporaryName()
    {
        if (_path) {
            std::error_code ignored;
            fs::remove(*_path, ignored);
        }
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    void set(fs::path path) { _path = std::move(path); }
    bool has_path() const { return _path.has_value(); }
    const fs::path& path() const { return *_path; }
    void keep() { _path.reset(); }

private:
    std::optional<fs::path> _path;
};

#ifndef _WIN32
// Marks the file as in use, so no other save cleaning the folder takes it for a leftover.
bool lock_for_writing(const OutputFile& file)
{
    return ::flock(file.descriptor(), LOCK_EX | LOCK_NB) == 0;
}

// True when `path` still names the open file: a cleaner may have removed the name between
// its creation and our lock.
bool still_named(const OutputFile& file, const fs::path& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(file.descriptor(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
#endif

// Creates the temporary under a fresh hidden name; an `owner_only` one starts private.
void create_named(OutputFile& file, TemporaryName& name, const fs::path& target, bool owner_only,
                  std::mt19937_64& random)
{
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const fs::path path = temporary_name(target, random);
        OutputFile candidate;
        if (!candidate.create_new(path, owner_only)) {
            continue;
        }
#ifndef _WIN32
        if (!lock_for_writing(candidate) || !still_named(candidate, path)) {
            continue; // a cleaner took the fresh file for a leftover and removes it
        }
#endif
        name.set(path);
        file = std::move(candidate);
        return;
    }
    fail(target, "no free temporary file name");
}

#ifndef _WIN32
// ---- Linux: the temporary is locked while written, unnamed where possible, linked in once complete.

// The replaced file's owner and group where the process may set them (root may; a user may
// choose among their own groups), then its permission bits: chown can clear the latter.
void keep_owner_and_mode(const OutputFile& file, const fs::path& target, const std::optional<ExistingFile>& old)
{
    if (!old) {
        return; // a new file: the umask decides, as for any file a program creates
    }
    if (::fchown(file.descriptor(), old->owner, old->group) != 0 && errno != EPERM && errno != EINVAL) {
        fail_with_errno(target, "cannot keep the file's owner");
    }
    const auto mode = static_cast<mode_t>(old->permissions & fs::perms::all);
    if (::fchmod(file.descriptor(), mode) != 0 && errno != EPERM) {
        fail_with_errno(target, "cannot keep the file's permissions");
    }
}

// Creates the temporary, unnamed when asked and the file system can, else named, and gives it
// the replaced file's owner and mode before anything is written into it. A named one starts
// readable by its owner alone: the old file may have been private.
void create_temporary(OutputFile& file, TemporaryName& name, const fs::path& target, Temporary kind,
                      const std::optional<ExistingFile>& old, std::mt19937_64& random)
{
    if (kind == Temporary::unnamed && file.create_unnamed(target.parent_path())) {
        if (!lock_for_writing(file)) {
            fail_with_errno(target, "cannot lock the new file");
        }
    } else {
        create_named(file, name, target, old.has_value(), random);
    }
    keep_owner_and_mode(file, target, old);
}

// Gives the unnamed file a hidden name beside the target; rename then moves it over the
// target. (No call links a file over an existing name, so this short step needs a name.)
void link_unnamed(const OutputFile& file, TemporaryName& name, const fs::path& target, std::mt19937_64& random)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor());
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const fs::path path = temporary_name(target, random);
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) {
            // No /proc: the direct way, which needs CAP_DAC_READ_SEARCH.
            linked = ::linkat(file.descriptor(), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
        }
        if (linked == 0) {
            name.set(path);
            return;
        }
        if (errno != EEXIST) {
            fail_with_errno(target, "cannot link the new file into its folder");
        }
    }
    fail(target, "no free temporary file name");
}

// Makes the rename itself durable; a folder that cannot be opened is no failure of the save.
void sync_folder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void put_in_place(OutputFile& file, TemporaryName& name, const fs::path& target, const std::optional<ExistingFile>&,
                  std::mt19937_64& random)
{
    if (!name.has_path()) {
        link_unnamed(file, name, target, random);
    }
    if (::rename(name.path().c_str(), target.c_str()) != 0) {
        fail_with_errno(target, "cannot put the new file in place");
    }
    name.keep();
    sync_folder(target.parent_path());
    // The file stays open (and locked) until here, and is closed with `file`: its data is
    // already on the disk.
}

#else
// ---- Windows: a named temporary, closed before it is renamed over the target.

void create_temporary(OutputFile& file, TemporaryName& name, const fs::path& target, Temporary,
                      const std::optional<ExistingFile>& old, std::mt19937_64& random)
{
    create_named(file, name, target, old.has_value(), random);
}

void put_in_place(OutputFile& file, TemporaryName& name, const fs::path& target,
                  const std::optional<ExistingFile>& old, std::mt19937_64&)
{
    file.close();
    std::error_code ec;
    if (old) {
        fs::permissions(name.path(), old->permissions, ec); // a replaced file keeps its mode
    }
    if (const auto refused = win32::rename_over(name.path(), target)) {
        fail(target, *refused);
    }
    name.keep();
}

#endif

} // namespace

void replace_file(const fs::path& requested, const std::function<void(OutputFile&)>& fill, Temporary kind,
                  const std::function<void()>& before_commit)
{
    if (requested.empty() || !requested.has_filename()) {
        fail(requested, "no file name");
    }
    const fs::path target = follow_links(requested);
    const std::optional<ExistingFile> old = examine_target(target);
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fail(target, "the folder does not exist");
    }
    remove_stale_temporaries(folder);

    std::mt19937_64 random{std::random_device{}()};
    TemporaryName name; // declared first, so the file is closed before its name is removed
    OutputFile file;
    create_temporary(file, name, target, kind, old, random);
    try {
        fill(file);
        file.sync();
        if (before_commit) {
            before_commit();
        }
    } catch (const XlsError&) {
        throw;
    } catch (const std::exception& e) {
        std::throw_with_nested(XlsError("cannot save " + target.string() + ": " + e.what()));
    }
    put_in_place(file, name, target, old, random);
}

} // namespace vx::xls
