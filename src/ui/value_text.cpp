#include "ui/value_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vx::ui {
namespace {
// A double has at most 1074 digits after the point; a catalogue asking for more is capped here
// rather than allocating whatever a broken DecimalNumber says.
constexpr int MAX_DECIMALS = 1100;
// Integer part of the largest double: 309 digits, plus sign and point.
constexpr std::size_t MAX_INTEGER_CHARS = 312;

QString special_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}
} // namespace

QString value_text(double value, int decimals)
{
    if (!std::isfinite(value))
        return special_text(value);
    const int precision = decimals < 0 ? 0 : (decimals > MAX_DECIMALS ? MAX_DECIMALS : decimals);
    // to_chars with a precision rounds the exact binary value, ties to even.
    std::string buffer(MAX_INTEGER_CHARS + static_cast<std::size_t>(precision), '\0');
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    if (error != std::errc{})
        return shortest_value_text(value); // cannot happen with the buffer sized above
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

QString shortest_value_text(double value)
{
    if (!std::isfinite(value))
        return special_text(value);
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc{})
        return QStringLiteral("?");
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace vx::ui
