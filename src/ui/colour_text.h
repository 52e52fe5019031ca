#pragma once
// The colour unit's texts (UTF-8, both languages side by side) as the window shows them.
#include "colour/figure_sheet.h"
#include "ui/ui_texts.h"

namespace vx::ui {

inline QString colour_qtext(const colour::Bilingual& text, Language language)
{
    return qstring(colour::in_language(text, language));
}

} // namespace vx::ui

namespace vx::ui::colour_texts {

// The colour view's own words.
inline constexpr colour::Bilingual SAVE_CHART{"保存光谱图", "Save chart"};
inline constexpr colour::Bilingual SAVE_DIAGRAM{"保存色品图", "Save diagram"};
inline constexpr colour::Bilingual SAVE_CAPTION{"保存图片", "Save picture"};
inline constexpr colour::Bilingual SAVE_FAILED{"图片保存失败！", "The picture could not be saved!"};
inline constexpr std::string_view PICTURE_FILTER = "PNG (*.png);;SVG (*.svg)";

} // namespace vx::ui::colour_texts
