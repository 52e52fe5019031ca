#pragma once
// UTF-8 to UTF-16 for cell texts and sheet names.
#include <string>
#include <string_view>
#include <vector>

namespace vx::xls {

// Appends `text` to `out` as UTF-16 code units; characters beyond the BMP become surrogate
// pairs. Throws XlsError, leaving `out` as it was, when `text` is not valid UTF-8 (overlong
// forms, encoded surrogates, values above U+10FFFF, truncated sequences).
void append_utf16(std::string_view text, std::vector<char16_t>& out);

std::u16string to_utf16(std::string_view text);

} // namespace vx::xls
