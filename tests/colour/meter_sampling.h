#pragma once
// Turns a spectrum on the 5 nm grid into what the meter stores: its values at 400, 410, ..., 700 nm.
#include "colour/grid_spectrum.h"

#include <vector>

namespace vx::colour::test {

inline std::vector<double> as_meter_stores(const GridSpectrum& full)
{
    std::vector<double> values;
    for (std::size_t j = 0; j < METER_POINTS; ++j) {
        const double nm = METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j);
        values.push_back(full[static_cast<std::size_t>((nm - cie::FIRST_NM) / cie::STEP_NM)]);
    }
    return values;
}

} // namespace vx::colour::test
