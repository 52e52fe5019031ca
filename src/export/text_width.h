#pragma once
// How wide a text shows in a spreadsheet column, counted in the widths of a digit.
#include <cstddef>
#include <string_view>

namespace vx::exports {

// Chinese and other East Asian wide characters count two, everything else one. Throws
// ExportError when `text` is not valid UTF-8, which no spreadsheet file may hold.
std::size_t text_width(std::string_view text);

// Throws ExportError when `text` is not valid UTF-8.
void require_utf8(std::string_view text);

} // namespace vx::exports
