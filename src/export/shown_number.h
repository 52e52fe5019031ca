#pragma once
// The number a spreadsheet cell should hold for a table cell.
#include "records/sheet.h"

#include <optional>
#include <string>

namespace vx::exports {

// The value exactly as the table shows it (its text read as a decimal number), for a cell that
// holds a measured number. The text, not the instrument's single-precision value, is taken so
// that a spreadsheet shows the very digits of the table (its own rounding of halves differs)
// and its sums equal the sums of the shown values. Nothing for a text cell, and nothing for a
// value no spreadsheet can hold as a number (not-a-number, infinity), which stays text.
std::optional<double> shown_number(const records::SheetCell& cell);

// The spreadsheet number format that shows `decimals` digits after the point: "0", "0.00", ...
// Spreadsheets show a negative zero without its sign; the table shows "-0.00" for a small
// negative value, so such a cell gets a format whose zero section keeps the sign.
std::string number_format(int decimals, bool negative_zero);

} // namespace vx::exports
