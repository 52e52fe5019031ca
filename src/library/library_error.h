#pragma once
// A failure of the measurement library. `message` names the text the user sees (texts.h);
// `detail` is the technical cause (the database's own words, a file name), English, for logs and
// for the parentheses after the message. Nothing already stored is changed by a failed call.
#include "records/texts.h"

#include <stdexcept>
#include <string>

namespace vx::library {

class LibraryError : public std::runtime_error {
public:
    LibraryError(records::TextId message, std::string detail);
    records::TextId message() const { return _message; }
    const std::string& detail() const { return _detail; }

    // The message in `language`, the detail in parentheses after it when there is one.
    std::string text(records::Language language) const;

private:
    records::TextId _message;
    std::string _detail;
};

} // namespace vx::library
