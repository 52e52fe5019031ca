#include "config/tables.h"

namespace vx::config {
namespace {

std::string describe(const std::filesystem::path& file, std::optional<int> line, const std::string& reason)
{
    std::string text = file.string();
    if (line) {
        text += ":" + std::to_string(*line);
    }
    return text + ": " + reason;
}

} // namespace

ConfigError::ConfigError(std::filesystem::path file, std::optional<int> line, std::string reason)
    : std::runtime_error(describe(file, line, reason)), _file(std::move(file)), _line(line), _reason(std::move(reason))
{
}

} // namespace vx::config
