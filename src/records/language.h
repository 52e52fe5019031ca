#pragma once
// The languages the program speaks, listed once (languages.cpp) in the order of their buttons:
// each with its code, Qt's catalogue of its own texts and its text table (texts.h). Data never
// depends on the language.
#include <optional>
#include <span>
#include <string_view>

namespace vx::records {

enum class Language { Chinese, English };

struct Texts;

struct LanguageRow {
    Language language;
    std::string_view code;         // the remembered choice and --language: "zh"
    std::string_view qt_catalogue; // Qt's own texts ("qtbase_zh_CN"); empty: Qt's built-in English
    const Texts* texts;
};

// Every language, in the order of the buttons that switch to them.
std::span<const LanguageRow> languages();
const LanguageRow& language_row(Language language);
std::optional<Language> language_of_code(std::string_view code);

// The language shown at start.
inline constexpr Language FIRST_LANGUAGE = Language::Chinese;

} // namespace vx::records
