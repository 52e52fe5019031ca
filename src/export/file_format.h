#pragma once
// The file kinds the records can be written to, and how a file name or a word picks one.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vx::exports {

enum class FileFormat { xls, xlsx, csv, json };

// "xls", "xlsx", "csv" or "json", as on the command line and as the file suffix.
std::string_view format_name(FileFormat format);
// The format named by `name`, in any letter case; nothing for any other word.
std::optional<FileFormat> format_from_name(std::string_view name);
// The format that the file's suffix names (".XLSX" too); nothing for another or no suffix.
std::optional<FileFormat> format_from_suffix(const std::filesystem::path& file);

} // namespace vx::exports
