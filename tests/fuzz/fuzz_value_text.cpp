// Value formatting on arbitrary doubles and decimal counts. Input: 8 bytes of a double (any bit
// pattern: NaNs, infinities, subnormals), a 16-bit signed decimal count, then one byte that
// picks what a cell holds (bits 0-1: a float32 from the double's first 4 bytes or one of the
// three sentinels), whether its unit is known (bit 2) and the language (bit 3).
//
// value_text must agree with glibc's printf("%.*f"), which also rounds the exact binary value
// with ties to the even digit, after clamping the decimals to 0..1100; shortest_value_text must
// read back as exactly the same double; a cell's text is one of those or its sentinel's words.
#include "records/record_table.h"
#include "records/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vx;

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

void check_number(double value, int decimals)
{
    const std::string text = records::value_text(value, decimals);
    const std::string shortest = records::shortest_value_text(value);
    if (std::isnan(value)) {
        require(text == "nan" && shortest == "nan");
        return;
    }
    if (std::isinf(value)) {
        require(text == (value < 0 ? "-inf" : "inf") && text == shortest);
        return;
    }
    const int clamped = decimals < 0 ? 0 : (decimals > 1100 ? 1100 : decimals);
    require(text == printf_fixed(value, clamped));
    // The shortest text reads back exactly, sign of zero included.
    char* end = nullptr;
    const double back = std::strtod(shortest.c_str(), &end);
    require(*end == '\0' && std::memcmp(&back, &value, sizeof value) == 0);
}

void check_cell(const std::uint8_t* data, int decimals, std::uint8_t choice)
{
    protocol::Value value;
    switch (choice & 0x03) {
    case 0: {
        float number = 0;
        std::memcpy(&number, data, sizeof number);
        value = protocol::Value(number);
        break;
    }
    case 1:
        value = protocol::Value(protocol::Sentinel::NoFlash);
        break;
    case 2:
        value = protocol::Value(protocol::Sentinel::HasFlash);
        break;
    default:
        value = protocol::Value(protocol::Sentinel::NoData);
        break;
    }
    const bool unit_known = choice & 0x04;
    const auto language = (choice & 0x08) ? records::Language::English : records::Language::Chinese;
    const std::optional<int> unit_decimals = unit_known ? std::optional<int>(decimals) : std::nullopt;
    records::TableColumn column;
    column.decimals = unit_decimals;
    const std::string text = records::cell_text(records::Cell::of(value), column, language);
    if (const auto number = value.number()) {
        require(text == (unit_known ? records::value_text(*number, decimals) : records::shortest_value_text(*number)));
    } else if (*value.sentinel() == protocol::Sentinel::NoFlash) {
        require(text == (language == records::Language::Chinese ? "无频闪" : "No"));
    } else {
        require(text == "----");
    }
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
    check_number(value, decimals);
    check_cell(data, decimals, size >= 11 ? data[10] : 0);
    return 0;
}
