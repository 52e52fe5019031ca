#include "platform/meter_lock.h"

#ifdef _WIN32
// The window's Windows guard is a named mutex; the meter lock is not in force there yet.
namespace vx::platform {
class InstanceLock {};
MeterLock::MeterLock(std::string_view, const std::filesystem::path&) {}
MeterLock::~MeterLock() = default;
std::filesystem::path MeterLock::meter_lock_path() { return {}; }
} // namespace vx::platform
#else
#include "platform/instance_lock.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vx::platform {
namespace fs = std::filesystem;
namespace {

// The holder writes "<program> <process id>" beside the lock, replacing the note as a whole, so
// a reader never sees half of one.
void write_note(const fs::path& note, std::string_view program)
{
    const std::string text = std::string(program) + " " + std::to_string(::getpid()) + "\n";
    const fs::path temporary = fs::path(note).concat("." + std::to_string(std::random_device{}()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return; // without a note the other side only learns that the meter is in use
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    std::error_code ec;
    if (written) {
        fs::rename(temporary, note, ec);
    }
    if (!written || ec) {
        fs::remove(temporary, ec);
    }
}

bool is_program_name(std::string_view name)
{
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// "vantrollix (process 4711)" from a note whose process still runs; empty otherwise (a note
// left by a holder that ended, or one that is not ours to believe).
std::string read_note(const fs::path& note)
{
    const int fd = ::open(note.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::array<char, 128> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (got <= 0) {
        return {};
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(got));
    const std::size_t space = text.find(' ');
    const std::size_t end = text.find('\n');
    if (space == std::string_view::npos || end == std::string_view::npos || end < space) {
        return {};
    }
    const std::string_view program = text.substr(0, space);
    const std::string_view digits = text.substr(space + 1, end - space - 1);
    long pid = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (!is_program_name(program) || error != std::errc() || stop != digits.data() + digits.size() || pid <= 0) {
        return {};
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return {};
    }
    return std::string(program) + " (process " + std::to_string(pid) + ")";
}

} // namespace

MeterLock::MeterLock(std::string_view program, const fs::path& file)
    : _note(fs::path(file).concat(".holder")), _lock(std::make_unique<InstanceLock>(file))
{
    switch (_lock->state()) {
    case InstanceLock::State::acquired:
        _state = State::acquired;
        write_note(_note, program);
        break;
    case InstanceLock::State::held_elsewhere:
        _state = State::held_elsewhere;
        _holder = read_note(_note);
        break;
    case InstanceLock::State::unavailable:
        _state = State::unavailable;
        break;
    }
}

MeterLock::~MeterLock()
{
    if (_state == State::acquired) {
        std::error_code ignored;
        fs::remove(_note, ignored); // before the lock goes, so the next holder's note stays
    }
}

fs::path MeterLock::meter_lock_path()
{
    // Beside the one-copy guard's file, in the user's runtime folder or named for the user.
    fs::path path = instance_lock_path();
    return path.replace_extension(".meter.lock");
}

} // namespace vx::platform
#endif
