#pragma once
// How a measured number reads in a cell: fixed-point with exactly the unit's decimals.
#include <QString>

namespace vx::ui {

// `value` in fixed-point notation with exactly `decimals` digits after the point (none and no
// point for 0), rounded from the exact binary value with ties to the even digit. A negative
// value keeps its minus sign even when every shown digit is zero ("-0.00"). Not-a-number reads
// "nan", infinities "inf" and "-inf". A negative `decimals` counts as 0, more than 1100 as 1100.
QString value_text(double value, int decimals);

// The shortest text that reads back as exactly `value` (for a number whose unit is unknown).
QString shortest_value_text(double value);

} // namespace vx::ui
