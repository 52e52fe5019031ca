#pragma once
// Correlated colour temperature and Duv by Ohno's method (Ohno 2014, LEUKOS 10:1): the nearest
// point of the Planckian locus in CIE 1960 (u, v), found by a cascade of ever finer tables.
#include "colour/chromaticity.h"

#include <optional>

namespace vx::colour {

inline constexpr double CCT_MIN_K = 1000.0;
inline constexpr double CCT_MAX_K = 100000.0;
// Beyond this distance from the Planckian locus a colour temperature means nothing (CIE 15).
inline constexpr double DUV_LIMIT = 0.05;

struct ColourTemperature {
    double kelvin = 0;
    double duv = 0; // positive above the locus (greenish), negative below (pinkish)
};

// Empty when the chromaticity lies farther than DUV_LIMIT from the locus, or its nearest point
// is outside 1000-100000 K.
std::optional<ColourTemperature> colour_temperature(const Uv& uv);

} // namespace vx::colour
