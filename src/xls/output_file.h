#pragma once
// A newly created binary file written through a buffer, with positioned rewrites and an
// explicit flush to the disk. Failures throw XlsError naming the file.
//
// The file is made either under a new name or, on Linux, without a name in a folder, to be
// linked in once complete (see replace_file).
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vx::xls {

class OutputFile {
public:
    // Creates `path`, which must not exist yet (so a name race never opens someone else's file).
    // Returns false when the name is taken; throws XlsError for any other failure. An
    // `owner_only` file starts readable and writable by its owner alone (off Windows).
    bool create_new(const std::filesystem::path& path, bool owner_only = false);
#ifndef _WIN32
    // Creates a file without a name in `folder` (O_TMPFILE): it vanishes with the process
    // unless linked in. Returns false where the file system or kernel cannot do this; throws
    // XlsError for any other failure.
    bool create_unnamed(const std::filesystem::path& folder);
#endif
    OutputFile() = default;
    ~OutputFile(); // closes without flushing a buffer that was never committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    void write(std::span<const std::uint8_t> bytes);
    void write_zeros(std::uint64_t count);
    // Rewrites bytes already written at `offset`; the end of the file stays the write position.
    void write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::uint64_t size() const { return _size; }

    // Writes the buffer out and forces the data to the disk; the file stays open.
    void sync();
    // Closes the file; throws when the system reports a failure.
    void close();
    // The open file's descriptor, -1 once closed.
    [[nodiscard]] int descriptor() const { return _fd; }

private:
    void flush();
    void write_all(std::span<const std::uint8_t> bytes);
    void seek(std::uint64_t offset);
    [[noreturn]] void fail(const char* what) const;

    std::filesystem::path _path;
    int _fd = -1;
    std::uint64_t _size = 0;
    std::vector<std::uint8_t> _buffer;
};

} // namespace vx::xls
