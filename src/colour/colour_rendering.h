#pragma once
// Colour rendering indices of CIE 13.3-1995: how far the fourteen test-colour samples shift
// under the light against a reference light of the same colour temperature.
#include "colour/grid_spectrum.h"

#include <array>
#include <optional>

namespace vx::colour {

struct ColourRendering {
    std::array<double, cie::TEST_COLOUR_COUNT> special{}; // R1 .. R14
    double ra = 0;                                         // general index: mean of R1 .. R8
};

// The reference light for a colour temperature: a black body below 5000 K, CIE daylight from
// 5000 K. Empty above 25000 K, where CIE daylight is not defined.
std::optional<GridSpectrum> reference_light(double kelvin);

// Empty for black light or when the light has no colour temperature.
std::optional<ColourRendering> colour_rendering(const GridSpectrum& light);
// The same for a light whose colour temperature is already known.
std::optional<ColourRendering> colour_rendering(const GridSpectrum& light, double kelvin);

} // namespace vx::colour
