/*
 * Looks up a text in the given language and converts it from UTF-8 to QString.
 */
#include "report/report_texts.h"

namespace vx::report {

QString report_text(records::TextId id, records::Language language)
{
    const std::string_view text = records::text(id, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vx::report
