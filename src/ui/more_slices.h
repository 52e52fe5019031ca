#pragma once
// Work done in slices, so that the window paints and answers between them.
#include <functional>

namespace vx::ui {

// The rest of a step's work: each call does one slice and says whether another follows. Empty:
// nothing is left.
using MoreSlices = std::function<bool()>;

} // namespace vx::ui
