#pragma once
// One copy of the program at a time: two copies fighting over one HID device help nobody.

namespace vx::platform {

// True when another running copy of the program holds the single-instance guard.
// The guard is taken by the first call and held until the process ends.
bool already_running();

} // namespace vx::platform
