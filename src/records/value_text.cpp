#include "records/value_text.h"

#include "records/texts.h"

#include <charconv>
#include <cmath>

namespace vx::records {
namespace {
// A double has at most 1074 digits after the point; a catalogue asking for more is capped here
// rather than allocating whatever a broken DecimalNumber says.
constexpr int MAX_DECIMALS = 1100;
// Integer part of the largest double: 309 digits, plus sign and point.
constexpr std::size_t MAX_INTEGER_CHARS = 312;

std::string special_text(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}
} // namespace

std::string value_text(double value, int decimals)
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
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    return buffer;
}

std::string shortest_value_text(double value)
{
    if (!std::isfinite(value))
        return special_text(value);
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc{})
        return "?";
    return std::string(buffer, end);
}

std::string cell_text(const protocol::Value& value, std::optional<int> decimals, Language language)
{
    if (const auto number = value.number())
        return decimals ? value_text(*number, *decimals) : shortest_value_text(*number);
    const TextId words = *value.sentinel() == protocol::Sentinel::NoFlash ? &Texts::no_flicker : &Texts::no_value;
    return std::string(text(words, language));
}

} // namespace vx::records
