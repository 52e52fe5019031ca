#pragma once
// The colour unit's texts (UTF-8, both languages side by side) as the window shows them.
#include "colour/figures.h"
#include "ui/ui_texts.h"

namespace vx::ui {

inline QString in_language(const colour::Bilingual& text, Language language)
{
    return qstring(language == Language::Chinese ? text.cn : text.en);
}

} // namespace vx::ui
