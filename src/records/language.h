#pragma once
// The languages the program speaks. Every visible text comes from the language's own table
// (texts.h); data never depends on the language.
#include <array>

namespace vx::records {

enum class Language { Chinese, English };

inline constexpr std::array LANGUAGES{Language::Chinese, Language::English};

// The language shown at start.
inline constexpr Language FIRST_LANGUAGE = Language::Chinese;

} // namespace vx::records
