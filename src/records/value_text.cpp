#include "records/value_text.h"

#include "records/texts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vx::records {
namespace {
// A double has at most 1074 digits after the point; a catalogue asking for more is capped here
// rather than allocating whatever a broken DecimalNumber says.
constexpr int MAX_DECIMALS = 1100;
// Integer part of the largest double: 309 digits, plus sign and point.
constexpr std::size_t MAX_INTEGER_CHARS = 312;

// Texts with up to this many decimals are made on the stack.
constexpr int SMALL_PRECISION = 32;

const char* special_text(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// `value` rounded to `precision` decimals into [first, last), which holds the longest such text;
// returns its length. to_chars with a precision rounds the exact binary value, ties to even.
std::size_t fixed_text(double value, int precision, char* first, char* last)
{
    const auto [end, error] = std::to_chars(first, last, value, std::chars_format::fixed, precision);
    if (error != std::errc{}) // cannot happen: the caller sizes the buffer for the longest text
        throw std::length_error("number text buffer too small");
    return static_cast<std::size_t>(end - first);
}

} // namespace

std::string value_text(double value, int decimals)
{
    std::string text;
    append_value_text(text, value, decimals);
    return text;
}

void append_value_text(std::string& out, double value, int decimals)
{
    if (!std::isfinite(value)) {
        out += special_text(value);
        return;
    }
    const int precision = decimals < 0 ? 0 : (decimals > MAX_DECIMALS ? MAX_DECIMALS : decimals);
    // Units ask for a handful of decimals: such a text is made on the stack and copied out, so a
    // cell costs no allocation of its own (a short result stays inside std::string's own buffer).
    if (precision <= SMALL_PRECISION) {
        std::array<char, MAX_INTEGER_CHARS + SMALL_PRECISION> buffer;
        out.append(buffer.data(), fixed_text(value, precision, buffer.data(), buffer.data() + buffer.size()));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + MAX_INTEGER_CHARS + static_cast<std::size_t>(precision));
    out.resize(start + fixed_text(value, precision, out.data() + start, out.data() + out.size()));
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

double shown_value(double value, int decimals)
{
    // The decimal the table shows is the exact ties-to-even rounding of the binary value; the
    // double nearest to it is what a reader of that text gets.
    const std::string shown = value_text(value, decimals);
    double read = 0;
    std::from_chars(shown.data(), shown.data() + shown.size(), read, std::chars_format::fixed);
    return read;
}

std::string_view sentinel_text(protocol::Sentinel kind, Language language)
{
    return text(kind == protocol::Sentinel::NoFlash ? &Texts::no_flicker : &Texts::no_value, language);
}

} // namespace vx::records
