#include "xls/output_file.h"

#include "xls/workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vx::xls {
namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 20;

#ifdef _WIN32
int open_exclusive(const std::filesystem::path& path, bool)
{
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long write_some(int fd, const std::uint8_t* data, std::size_t size)
{
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool seek_to(int fd, std::uint64_t offset) { return ::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) >= 0; }
bool sync_to_disk(int fd) { return ::_commit(fd) == 0; }
int close_fd(int fd) { return ::_close(fd); }
#else
int open_exclusive(const std::filesystem::path& path, bool owner_only)
{
    // 0666 lets the user's umask decide, as for any file a program creates.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only ? 0600 : 0666);
}
long long write_some(int fd, const std::uint8_t* data, std::size_t size) { return ::write(fd, data, size); }
bool seek_to(int fd, std::uint64_t offset) { return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0; }
bool sync_to_disk(int fd) { return ::fsync(fd) == 0; }
int close_fd(int fd) { return ::close(fd); }
#endif

} // namespace

#ifndef _WIN32
bool OutputFile::create_unnamed(const std::filesystem::path& folder)
{
    _path = folder;
    _fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (_fd < 0) {
        // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            return false;
        }
        fail("cannot create a file in");
    }
    _buffer.reserve(BUFFER_SIZE);
    return true;
}
#endif

bool OutputFile::create_new(const std::filesystem::path& path, bool owner_only)
{
    _path = path;
    _fd = open_exclusive(path, owner_only);
    if (_fd < 0) {
        if (errno == EEXIST) {
            return false;
        }
        fail("cannot create");
    }
    _buffer.reserve(BUFFER_SIZE);
    return true;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : _path(std::move(other._path)), _fd(std::exchange(other._fd, -1)), _size(std::exchange(other._size, 0)),
      _buffer(std::move(other._buffer))
{
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        if (_fd >= 0) {
            close_fd(_fd);
        }
        _path = std::move(other._path);
        _fd = std::exchange(other._fd, -1);
        _size = std::exchange(other._size, 0);
        _buffer = std::move(other._buffer);
    }
    return *this;
}

OutputFile::~OutputFile()
{
    if (_fd >= 0) {
        close_fd(_fd);
    }
}

void OutputFile::write(std::span<const std::uint8_t> bytes)
{
    if (_buffer.size() + bytes.size() > BUFFER_SIZE) {
        flush();
    }
    if (bytes.size() >= BUFFER_SIZE) {
        write_all(bytes);
    } else {
        _buffer.insert(_buffer.end(), bytes.begin(), bytes.end());
    }
    _size += bytes.size();
}

void OutputFile::write_zeros(std::uint64_t count)
{
    static const std::vector<std::uint8_t> zeros(4096, 0);
    while (count > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, zeros.size()));
        write({zeros.data(), chunk});
        count -= chunk;
    }
}

void OutputFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    const std::uint64_t on_disk = _size - _buffer.size();
    if (offset >= on_disk && offset + bytes.size() <= _size) {
        std::copy(bytes.begin(), bytes.end(), _buffer.begin() + static_cast<std::ptrdiff_t>(offset - on_disk));
        return;
    }
    flush();
    seek(offset);
    write_all(bytes);
    seek(_size);
}

void OutputFile::sync()
{
    flush();
    if (!sync_to_disk(_fd)) {
        fail("cannot flush to disk");
    }
}

void OutputFile::close()
{
    const int fd = _fd;
    _fd = -1;
    if (close_fd(fd) != 0) {
        fail("cannot close");
    }
}

void OutputFile::flush()
{
    write_all(_buffer);
    _buffer.clear();
}

void OutputFile::write_all(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const long long written = write_some(_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write");
        }
        if (written == 0) {
            errno = EIO;
            fail("cannot write");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void OutputFile::seek(std::uint64_t offset)
{
    if (!seek_to(_fd, offset)) {
        fail("cannot seek in");
    }
}

void OutputFile::fail(const char* what) const
{
    const int error = errno;
    throw XlsError(std::string(what) + " " + _path.string() + ": " + std::strerror(error));
}

} // namespace vx::xls
