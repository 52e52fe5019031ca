#pragma once
// The application's style sheet, read from the resource directory.
#include <QString>

#include <filesystem>

namespace vx::ui {

// ui/psblue.css under `resource_dir` as text, with every ":/qss/psblack" image name turned into
// the absolute, '/'-separated path of the ui/psblack folder there. A leading byte-order mark is
// dropped. Empty when the sheet cannot be read, or is anything but a regular file of at most
// 1 MiB (a pipe, a device): the program then runs with the toolkit's own look.
QString original_style(const std::filesystem::path& resource_dir);

// The same for the program's own resource directory.
QString original_style();

} // namespace vx::ui
