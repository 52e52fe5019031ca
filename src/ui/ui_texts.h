#pragma once
// The program's texts as Qt strings, in the language asked for.
#include "records/language.h"
#include "records/texts.h"

#include <QString>

#include <string>
#include <string_view>

namespace vx::ui {

using records::Language;
using records::TextId;
using records::Texts;

inline QString qstring(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString qtext(TextId id, Language language)
{
    return qstring(records::text(id, language));
}

} // namespace vx::ui
