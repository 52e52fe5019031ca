/*
 * Formats with std::to_chars, whose output doesn't depend on the locale: a decimal comma would
 * split a field.
 */
#include "exchange/exact_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vx::exchange {

std::string exact_number(double value)
{
    // to_chars would write "inf" or "nan" without reporting an error.
    if (!std::isfinite(value))
        throw std::invalid_argument("a number in a spectral file must be finite");
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        throw std::invalid_argument("number does not fit its text");
    return std::string(buffer.data(), end);
}

} // namespace vx::exchange
