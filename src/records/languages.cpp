#include "records/language.h"

#include "records/texts.h"

#include <array>

namespace vx::records {

// Each language's table, in its own file.
extern const Texts CHINESE_TEXTS;
extern const Texts ENGLISH_TEXTS;

namespace {

constexpr std::array LANGUAGE_LIST{
    LanguageRow{Language::English, "en", "", &ENGLISH_TEXTS},
    LanguageRow{Language::Chinese, "zh", "qtbase_zh_CN", &CHINESE_TEXTS},
};

} // namespace

std::span<const LanguageRow> languages()
{
    return LANGUAGE_LIST;
}

const LanguageRow& language_row(Language language)
{
    for (const LanguageRow& row : LANGUAGE_LIST)
        if (row.language == language)
            return row;
    return LANGUAGE_LIST.front(); // not reached: every language is listed
}

std::optional<Language> language_of_code(std::string_view code)
{
    for (const LanguageRow& row : LANGUAGE_LIST)
        if (row.code == code)
            return row.language;
    return std::nullopt;
}

const Texts& texts(Language language)
{
    return *language_row(language).texts;
}

std::string_view language_name(Language named, Language in)
{
    for (const LanguageName& name : texts(in).language_names)
        if (name.language == named)
            return name.name;
    return texts(named).language_name;
}

} // namespace vx::records
