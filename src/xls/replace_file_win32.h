#pragma once
// Putting a finished file in place on Windows. Compiled on Windows only.
#include <filesystem>
#include <optional>
#include <string>

namespace vx::xls::win32 {

// Renames `from` over `to` in one step (MoveFileExW, replacing `to`) and returns only once the
// rename is on the disk, which is what syncing the folder does elsewhere. Returns the reason
// when Windows refuses; `to` is then untouched. A target that another program holds open
// without letting it be deleted, as spreadsheet programs hold a workbook, is said to be so.
std::optional<std::string> rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace vx::xls::win32
