#pragma once
// UTF-8 to UTF-16 for cell texts and sheet names.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::xls {

// Appends `text` to `out` as UTF-16 code units; characters beyond the BMP become surrogate
// pairs. Throws XlsError, leaving `out` as it was, when `text` is not valid UTF-8 (overlong
// forms, encoded surrogates, values above U+10FFFF, truncated sequences).
void append_utf16(std::string_view text, std::vector<char16_t>& out);

// The number of UTF-16 code units `text` becomes. Throws XlsError as append_utf16 does.
std::size_t utf16_length(std::string_view text);

std::u16string to_utf16(std::string_view text);

} // namespace vx::xls
