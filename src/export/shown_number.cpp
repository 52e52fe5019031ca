#include "export/shown_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vx::exports {

std::optional<double> shown_number(const records::SheetCell& cell)
{
    if (!cell.number || cell.text.empty()) {
        return std::nullopt;
    }
    const char* first = cell.text.data();
    const char* last = first + cell.text.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string number_format(int decimals, bool negative_zero)
{
    constexpr int MOST = 30; // Excel shows at most 30 decimals
    const int shown = decimals < 0 ? 0 : (decimals > MOST ? MOST : decimals);
    std::string format = "0";
    if (shown > 0) {
        format += "." + std::string(static_cast<std::size_t>(shown), '0');
    }
    if (negative_zero) {
        return format + ";-" + format + ";-" + format; // positive; negative; zero
    }
    return format;
}

} // namespace vx::exports
