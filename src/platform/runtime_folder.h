#pragma once
// The folder where a user's programs keep their locks and sockets: one that only this user can
// enter, so no other user can take, fill, plant or reach anything in it. Off Windows.
#include <filesystem>
#include <optional>
#include <string>

namespace vx::platform {

// The first private folder of: $XDG_RUNTIME_DIR; /run/user/<uid> (what a login session sets it
// to, so a process started without it, from cron say, still finds the session's locks); a
// folder of our own, /tmp/vantrollix-<uid>, made with mode 0700 when missing. A folder counts
// as private when it is a folder (not a link to one) of the calling user (effective user id)
// that nobody else may enter or list (no group or other permission bits).
// Throws std::runtime_error, naming the folder and what is wrong with it, when even the last
// one is not private (another user made it first, or its mode was widened).
std::filesystem::path private_runtime_folder();

// Why `folder` is not private, in English; nothing when it is.
std::optional<std::string> why_not_private(const std::filesystem::path& folder);

} // namespace vx::platform
