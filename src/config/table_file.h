#pragma once
// Reading a table file's bytes without trusting what lies at its path: only a regular file of
// sensible size is read, and nothing at that path can make the read block or run away.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vx::config {

// Far above any real table (ours are a few kilobytes), far below what could hurt the program.
inline constexpr std::size_t MAX_TABLE_FILE_BYTES = std::size_t{1} << 20;

// The file's bytes; nothing when it does not exist or cannot be opened. Throws ConfigError
// naming the file when something else lies there (a folder, a pipe, a device, a link to one)
// or when it is larger than MAX_TABLE_FILE_BYTES.
std::optional<std::string> read_table_file(const std::filesystem::path& file);

} // namespace vx::config
