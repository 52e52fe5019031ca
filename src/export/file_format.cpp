#include "export/file_format.h"

#include <array>
#include <cctype>
#include <string>

namespace vx::exports {
namespace {

constexpr std::array<FileFormat, 4> FORMATS{FileFormat::xls, FileFormat::xlsx, FileFormat::csv, FileFormat::json};

bool same_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view format_name(FileFormat format)
{
    switch (format) {
    case FileFormat::xls:
        return "xls";
    case FileFormat::xlsx:
        return "xlsx";
    case FileFormat::csv:
        return "csv";
    case FileFormat::json:
        return "json";
    }
    return "";
}

std::optional<FileFormat> format_from_name(std::string_view name)
{
    for (FileFormat format : FORMATS) {
        if (same_ignoring_case(name, format_name(format))) {
            return format;
        }
    }
    return std::nullopt;
}

std::optional<FileFormat> format_from_suffix(const std::filesystem::path& file)
{
    const std::string suffix = file.extension().string();
    if (suffix.size() < 2) {
        return std::nullopt;
    }
    return format_from_name(std::string_view(suffix).substr(1));
}

} // namespace vx::exports
