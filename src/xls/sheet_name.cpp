#include "xls/sheet_name.h"

#include "xls/utf8.h"
#include "xls/workbook.h"

#include <algorithm>

namespace vx::xls {
namespace {

char16_t fold_case(char16_t unit)
{
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)) {
        return static_cast<char16_t>(unit + 0x20);
    }
    return unit;
}

} // namespace

std::u16string checked_sheet_name(std::string_view name)
{
    const std::u16string units = to_utf16(name);
    const std::string quoted = "sheet name \"" + std::string(name) + "\"";
    if (units.empty() || units.size() > MAX_SHEET_NAME_UNITS) {
        throw XlsError(quoted + " must have 1 to 31 characters");
    }
    if (units.find_first_of(u":\\/?*[]") != std::u16string::npos) {
        throw XlsError(quoted + " must not contain any of : \\ / ? * [ ]");
    }
    if (units.front() == u'\'' || units.back() == u'\'') {
        throw XlsError(quoted + " must not start or end with an apostrophe");
    }
    if (std::any_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x20; })) {
        throw XlsError(quoted + " must not contain control characters");
    }
    return units;
}

bool same_sheet_name(std::u16string_view a, std::u16string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return fold_case(x) == fold_case(y); });
}

} // namespace vx::xls
