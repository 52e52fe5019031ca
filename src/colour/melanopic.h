#pragma once
// Melanopic quantities of CIE S 026: how strongly a light drives the eye's melanopsin cells,
// compared with daylight D65 of the same illuminance.
#include "colour/grid_spectrum.h"

#include <optional>

namespace vx::colour {

// Melanopic efficacy of D65, W/lm (CIE S 026/E:2018, Table 4).
inline constexpr double D65_MELANOPIC_EFFICACY = 1.3262e-3;
inline constexpr double MAX_LUMINOUS_EFFICACY = 683.0; // lm/W at 555 nm

// Melanopic daylight efficacy ratio (DER): melanopic irradiance per lux, over that of D65.
// Empty for a light without illuminance.
std::optional<double> melanopic_der(const GridSpectrum& light);

} // namespace vx::colour
