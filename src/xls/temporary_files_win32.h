#pragma once
// Removing the leftovers of cut-short saves on Windows. Compiled on Windows only.
#include <filesystem>

namespace vx::xls::win32 {

// Removes from `folder` every regular file with a temporary's name that was last written
// STALE_TEMPORARY_AGE ago or more. A save keeps its temporary open without sharing deletion,
// so Windows refuses to delete one that is still being written. Never throws.
void remove_stale_temporaries(const std::filesystem::path& folder);

} // namespace vx::xls::win32
