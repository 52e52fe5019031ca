#include "records/spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::records {

bool Spectrum::measured_everywhere() const
{
    return std::ranges::all_of(values, [](const protocol::Value& value) {
        const auto number = value.number();
        return number && std::isfinite(*number);
    });
}

std::optional<protocol::Sentinel> Spectrum::first_sentinel() const
{
    for (const protocol::Value& value : values)
        if (const auto kind = value.sentinel())
            return kind;
    return std::nullopt;
}

std::vector<double> Spectrum::shown_values() const
{
    std::vector<double> shown;
    shown.reserve(values.size());
    for (const protocol::Value& value : values)
        shown.push_back(value.number().value_or(0.0));
    return shown;
}

std::vector<double> Spectrum::measured_values() const
{
    std::vector<double> measured;
    measured.reserve(values.size());
    for (const protocol::Value& value : values)
        measured.push_back(value.number().value_or(std::numeric_limits<double>::quiet_NaN()));
    return measured;
}

} // namespace vx::records
