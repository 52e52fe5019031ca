#pragma once
// Planckian (black-body) radiators: their spectra, and where they lie in CIE 1960 (u, v).
#include "colour/chromaticity.h"

namespace vx::colour {

// Second radiation constant, nm K (CIE 15:2004).
inline constexpr double C2_NM_K = 1.4388e7;

// Spectral exitance of a black body at `kelvin` on the 5 nm grid, relative to 1 at 560 nm.
GridSpectrum planck_spectrum(double kelvin);

// Chromaticity (u, v) of a black body at `kelvin`, summed over 360-830 nm.
Uv planck_uv(double kelvin);
Xy planck_xy(double kelvin);

} // namespace vx::colour
