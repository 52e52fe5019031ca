#pragma once
// The hidden names a save uses beside its target, ".NAME.<12 hex digits>.tmp", and the removal
// of such files that a save cut short (a crash, a kill, a power cut) left behind.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string_view>

namespace vx::xls {

// A save holds an exclusive flock on its temporary for as long as it writes, so an unlocked
// one is in nobody's hands; the age is a second guard for file systems where locks are weak.
inline constexpr std::chrono::minutes STALE_TEMPORARY_AGE{10};

// The longest file name the usual file systems take: 255 bytes (Linux) or UTF-16 units (Windows).
inline constexpr std::size_t MAX_FILE_NAME_UNITS = 255;

// A fresh hidden name for a temporary of `target`, in the target's folder. It fits the file
// system wherever the target's name does: a long name is shortened inside it.
std::filesystem::path temporary_name(const std::filesystem::path& target, std::mt19937_64& random);

// `file_name` cut, on a character boundary, so that the temporary's name around it stays
// within MAX_FILE_NAME_UNITS; unchanged when it already does.
std::filesystem::path shortened_for_temporary(const std::filesystem::path& file_name);

// True for a file name of the form temporary_name makes.
bool is_temporary_name(std::string_view file_name);

// Removes from `folder` every regular file with a temporary's name that belongs to this user,
// was last written STALE_TEMPORARY_AGE ago or more, and is locked by no save. Links, other
// users' files and anything else are left alone. Never throws; what cannot be removed stays.
// On Windows "locked" is "held open by a save", and who owns it is left to the folder's rights.
void remove_stale_temporaries(const std::filesystem::path& folder);

} // namespace vx::xls
