#pragma once
// The one failure of every writer: the file could not be written. The lower failure (the
// spreadsheet library's, the file system's, a cancel) is kept as the nested cause.
#include <stdexcept>
#include <string>

namespace vx::exports {

class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ExportError "cannot write <file>: <what>" with the exception in flight as its cause.
[[noreturn]] void rethrow_as_export_error(const std::string& file);

} // namespace vx::exports
