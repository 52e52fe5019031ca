#pragma once
// Earlier releases built each .xlsx in a folder "vantrollix-<digits>" of the temporary folder;
// a killed export left it there, sometimes with the records in it. Nothing is made there any
// more, and each .xlsx save clears what those releases left behind.
#include <chrono>
#include <filesystem>

namespace vx::exports {

// Removes the folders of that name in `folder` that belong to this user and were last changed
// more than `age` ago (a younger one may belong to an older copy still writing). Links are
// never followed. Never throws: a folder that cannot be removed stays.
void remove_old_scratch_folders(const std::filesystem::path& folder,
                                std::chrono::minutes age = std::chrono::minutes{60});
// The same in the system's temporary folder, if there is one.
void remove_old_scratch_folders();

} // namespace vx::exports
