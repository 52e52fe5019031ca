#pragma once
// Tristimulus values and the chromaticity coordinates made from them.
#include "colour/grid_spectrum.h"

namespace vx::colour {

struct Tristimulus {
    double X = 0, Y = 0, Z = 0;
};

struct Xy {
    double x = 0, y = 0;
};

// CIE 1960 UCS (u, v): the space in which colour temperature and Duv are measured.
struct Uv {
    double u = 0, v = 0;
};

// CIE 1931 2-degree tristimulus values, unnormalised (the sum over the 5 nm grid).
Tristimulus tristimulus(const GridSpectrum& spectrum);

// Each needs X + Y + Z > 0 (resp. X + 15 Y + 3 Z > 0); callers check that the light is not black.
Xy xy_of(const Tristimulus& t);
Uv uv1960_of(const Tristimulus& t);
Uv uv1976_of(const Tristimulus& t); // (u', v'); v' = 1.5 v

// Chromaticity of monochromatic light at grid point `i` (a point of the spectral locus).
Xy monochromatic_xy(std::size_t i);

} // namespace vx::colour
