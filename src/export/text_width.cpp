#include "export/text_width.h"

#include "export/export_error.h"
#include "xls/utf8.h"
#include "xls/workbook.h"

#include <algorithm>
#include <exception>
#include <string>

namespace vx::exports {
namespace {

bool is_wide(char16_t unit)
{
    // The East Asian wide blocks of the basic plane: Hangul jamo, CJK symbols, kana, ideographs,
    // squared units such as "㎡", Hangul syllables, compatibility forms and full-width forms.
    return (unit >= 0x1100 && unit <= 0x115F) || (unit >= 0x2E80 && unit <= 0xA4CF) ||
           (unit >= 0xAC00 && unit <= 0xD7A3) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0xFE30 && unit <= 0xFE4F) || (unit >= 0xFF00 && unit <= 0xFF60) ||
           (unit >= 0xFFE0 && unit <= 0xFFE6);
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u16string utf16_of(std::string_view text)
{
    try {
        return xls::to_utf16(text);
    } catch (const xls::XlsError&) {
        std::throw_with_nested(ExportError("a text is not valid UTF-8"));
    }
}

} // namespace

std::size_t text_width(std::string_view text)
{
    if (is_ascii(text)) {
        return text.size(); // numbers and English titles: one byte, one character
    }
    std::size_t width = 0;
    for (char16_t unit : utf16_of(text)) {
        if (is_low_surrogate(unit)) {
            continue; // counted with its high half
        }
        width += is_wide(unit) || is_high_surrogate(unit) ? 2 : 1;
    }
    return width;
}

void require_utf8(std::string_view text)
{
    if (!is_ascii(text)) {
        utf16_of(text);
    }
}

} // namespace vx::exports
