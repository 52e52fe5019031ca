#pragma once
// How a value reads in a cell: a number in fixed-point with exactly its unit's decimals, a
// sentinel in the words of the language.
#include "protocol/record_values.h"
#include "records/language.h"

#include <optional>
#include <string>
#include <string_view>

namespace vx::records {

// `value` in fixed-point notation with exactly `decimals` digits after the point (none and no
// point for 0), rounded from the exact binary value with ties to the even digit. A negative
// value keeps its minus sign even when every shown digit is zero ("-0.00"). Not-a-number reads
// "nan", infinities "inf" and "-inf". A negative `decimals` counts as 0, more than 1100 as 1100.
std::string value_text(double value, int decimals);

// The same text appended to `out`: a writer building a row reuses its buffer and allocates nothing
// per cell.
void append_value_text(std::string& out, double value, int decimals);

// The shortest text that reads back as exactly `value` (for a number whose unit is unknown).
std::string shortest_value_text(double value);

// The number `value_text(value, decimals)` reads as: the double nearest to the shown decimal,
// for files that keep a number as the table shows it. `value` must be finite.
double shown_value(double value, int decimals);

// A sentinel in the words of `language`: "无频闪"/"No" for no flicker, "----" for the others.
std::string_view sentinel_text(protocol::Sentinel kind, Language language);

} // namespace vx::records
