#pragma once
// The colour unit's texts (UTF-8, both languages side by side) as the window shows them.
#include "colour/figures.h"

#include <QString>

namespace vx::ui {

inline QString text_of(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString in_language(const colour::Bilingual& text, bool chinese)
{
    return text_of(chinese ? text.cn : text.en);
}

} // namespace vx::ui
