#pragma once
// The colour view's words that are the same in every language.
#include <string_view>

namespace vx::ui::colour_texts {

// The pictures' file types, the same in every language.
inline constexpr std::string_view PICTURE_FILTER = "PNG (*.png);;SVG (*.svg)";

} // namespace vx::ui::colour_texts
