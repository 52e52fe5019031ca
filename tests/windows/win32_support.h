#pragma once
// Small helpers for the tests that run on Windows (or under Wine): handles that close
// themselves, starting this very test program again as a second process, and scratch folders.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vx::test::win32 {

// Closes a kernel handle when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : _handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            _handle = other._handle;
            other._handle = nullptr;
        }
        return *this;
    }
    [[nodiscard]] HANDLE get() const { return _handle; }
    explicit operator bool() const { return _handle != nullptr; }
    void reset()
    {
        if (_handle != nullptr) {
            CloseHandle(_handle);
            _handle = nullptr;
        }
    }

private:
    HANDLE _handle = nullptr;
};

// The full path of the running test program.
std::filesystem::path this_program();

// Starts `program` with `arguments` (already quoted as needed) and returns the running process.
Handle start_program(const std::filesystem::path& program, const std::wstring& arguments);
// Starts this very program again.
Handle start_again(const std::wstring& arguments);

// Waits for `process` to end (at most 60 s) and returns its exit code.
DWORD exit_code_of(const Handle& process);

// A fresh folder under the system's temporary folder, named with Chinese characters and
// spaces like a user's own folders; removed with everything in it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Every name in `folder`, sorted.
std::vector<std::wstring> entries_of(const std::filesystem::path& folder);

// A path as UTF-8 text, for messages.
std::string utf8(const std::filesystem::path& path);

// The whole content of a file, or empty text when it cannot be read.
std::string contents_of(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

} // namespace vx::test::win32
