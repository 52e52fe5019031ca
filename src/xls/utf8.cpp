#include "xls/utf8.h"

#include "xls/workbook.h"

#include <cstdint>
#include <string>

namespace vx::xls {
namespace {

[[noreturn]] void throw_invalid(std::size_t offset)
{
    throw XlsError("text is not valid UTF-8 (byte " + std::to_string(offset) + ")");
}

// Calls `emit` with each UTF-16 code unit of `text`; throws at the first byte that is not UTF-8.
template <class Emit>
void decode(std::string_view text, Emit&& emit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            emit(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            throw_invalid(i);
        }
        if (text.size() - i < length) {
            throw_invalid(i);
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                throw_invalid(i + k);
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            throw_invalid(i);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (code >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(code));
        }
        i += length;
    }
}

} // namespace

void append_utf16(std::string_view text, std::vector<char16_t>& out)
{
    const std::size_t original_size = out.size();
    out.reserve(original_size + text.size()); // never more units than bytes
    try {
        decode(text, [&out](char16_t unit) { out.push_back(unit); });
    } catch (...) {
        out.resize(original_size);
        throw;
    }
}

std::size_t utf16_length(std::string_view text)
{
    std::size_t units = 0;
    decode(text, [&units](char16_t) { ++units; });
    return units;
}

std::u16string to_utf16(std::string_view text)
{
    std::vector<char16_t> units;
    units.reserve(text.size());
    append_utf16(text, units);
    return {units.begin(), units.end()};
}

} // namespace vx::xls
