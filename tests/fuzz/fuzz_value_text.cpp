// Value formatting on arbitrary doubles and decimal counts. Input: 8 bytes of a double (any bit
// pattern: NaNs, infinities, subnormals), then a 16-bit signed decimal count.
//
// value_text must agree with glibc's printf("%.*f"), which also rounds the exact binary value
// with ties to the even digit, after clamping the decimals to 0..1100; shortest_value_text must
// read back as exactly the same double.
#include "ui/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::string printf_fixed(double value, int decimals)
{
    // Sign, 309 integer digits, point and at most 1100 decimals.
    char text[1500];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    require(length > 0 && static_cast<std::size_t>(length) < sizeof text);
    return {text, static_cast<std::size_t>(length)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    std::int16_t decimals = 0;
    if (size >= 10)
        std::memcpy(&decimals, data + 8, sizeof decimals);

    const std::string text = vx::ui::value_text(value, decimals).toStdString();
    const std::string shortest = vx::ui::shortest_value_text(value).toStdString();
    if (std::isnan(value)) {
        require(text == "nan" && shortest == "nan");
        return 0;
    }
    if (std::isinf(value)) {
        require(text == (value < 0 ? "-inf" : "inf") && text == shortest);
        return 0;
    }
    const int clamped = decimals < 0 ? 0 : (decimals > 1100 ? 1100 : decimals);
    require(text == printf_fixed(value, clamped));
    // The shortest text reads back exactly, sign of zero included.
    char* end = nullptr;
    const double back = std::strtod(shortest.c_str(), &end);
    require(*end == '\0' && std::memcmp(&back, &value, sizeof value) == 0);
    return 0;
}
