/*
 * Puts a library failure into words, the detail in parentheses: English for what(), any language
 * for text().
 */
#include "library/library_error.h"

namespace vx::library {

// The base is built first, so it reads `detail` before `_detail` takes it.
LibraryError::LibraryError(records::TextId message, std::string detail)
    : std::runtime_error(std::string(records::text(message, records::Language::English)) +
                         (detail.empty() ? std::string() : " (" + detail + ")")),
      _message(message), _detail(std::move(detail))
{
}

std::string LibraryError::text(records::Language language) const
{
    std::string out(records::text(_message, language));
    if (!_detail.empty()) {
        out += " (" + _detail + ")";
    }
    return out;
}

} // namespace vx::library
