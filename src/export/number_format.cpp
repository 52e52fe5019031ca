#include "export/number_format.h"

namespace vx::exports {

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
