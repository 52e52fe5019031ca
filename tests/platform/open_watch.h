#pragma once
// Counts how often files are opened, through inotify. A started program is watched from the
// outside this way: the main window is the only part that reads the model table, so an open
// of that file proves the window was built.
#include <filesystem>
#include <stdexcept>

#include <sys/inotify.h>
#include <unistd.h>

namespace vx::test {

class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& file)
    {
        _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_fd < 0 || ::inotify_add_watch(_fd, file.c_str(), IN_OPEN) < 0) {
            throw std::runtime_error("cannot watch " + file.string());
        }
    }
    ~OpenWatch() { ::close(_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Opens seen so far.
    int opens()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const auto length = ::read(_fd, buffer, sizeof buffer);
            if (length <= 0) {
                return _opens;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->mask & IN_OPEN) {
                    ++_opens;
                }
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int _fd = -1;
    int _opens = 0;
};

} // namespace vx::test
