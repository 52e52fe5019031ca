#pragma once
// Saving that never leaves a half-written file under the user's name.
#include "xls/output_file.h"

#include <filesystem>
#include <functional>

namespace vx::xls {

// Writes a temporary file beside `target` through `fill`, forces it to the disk, and only then
// renames it over `target`. On any failure (a missing folder, a read-only or non-regular
// target, a full disk, an exception from `fill`) throws XlsError, removes the temporary file
// and leaves an existing `target` untouched.
void replace_file(const std::filesystem::path& target, const std::function<void(OutputFile&)>& fill);

} // namespace vx::xls
