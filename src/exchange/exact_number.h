#pragma once
// Numbers in files that other programs read back: the shortest decimal text that reads back as
// the very same double, so a value survives the trip through a text file bit for bit.
#include <string>

namespace vx::exchange {

// "0.1234", "12", "-3.5e-07"; the value must be finite.
std::string exact_number(double value);

} // namespace vx::exchange
