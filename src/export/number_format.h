#pragma once
// The spreadsheet number format of a measured number.
#include <string>

namespace vx::exports {

// The spreadsheet number format that shows `decimals` digits after the point: "0", "0.00", ...
// Spreadsheets show a negative zero without its sign; the table shows "-0.00" for a small
// negative value, so such a cell gets a format whose zero section keeps the sign.
std::string number_format(int decimals, bool negative_zero);

} // namespace vx::exports
