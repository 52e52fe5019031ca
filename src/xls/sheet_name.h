#pragma once
// The rules Excel applies to sheet names.
#include <string>
#include <string_view>

namespace vx::xls {

inline constexpr std::size_t MAX_SHEET_NAME_UNITS = 31;

// Converts `name` to UTF-16 after checking it: 1 to 31 characters, none of : \ / ? * [ ],
// not starting or ending with an apostrophe. Throws XlsError otherwise.
std::u16string checked_sheet_name(std::string_view name);

// Excel compares sheet names without regard to case.
bool same_sheet_name(std::u16string_view a, std::u16string_view b);

} // namespace vx::xls
