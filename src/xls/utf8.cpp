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

} // namespace

void append_utf16(std::string_view text, std::vector<char16_t>& out)
{
    const std::size_t original_size = out.size();
    auto fail = [&](std::size_t offset) {
        out.resize(original_size);
        throw_invalid(offset);
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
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
            fail(i);
        }
        if (text.size() - i < length) {
            fail(i);
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                fail(i + k);
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            fail(i);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
}

std::u16string to_utf16(std::string_view text)
{
    std::vector<char16_t> units;
    units.reserve(text.size());
    append_utf16(text, units);
    return {units.begin(), units.end()};
}

} // namespace vx::xls
