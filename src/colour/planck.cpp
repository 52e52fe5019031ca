#include "colour/planck.h"

#include <cmath>

namespace vx::colour {

GridSpectrum planck_spectrum(double kelvin)
{
    GridSpectrum s{};
    for (std::size_t i = 0; i < cie::GRID_SIZE; ++i) {
        const double nm = cie::wavelength_at(i);
        // Scaled by 560 nm so the numbers stay near 1 at every temperature.
        const double r = nm / 560.0;
        s[i] = 1.0 / (r * r * r * r * r * std::expm1(C2_NM_K / (nm * kelvin)));
    }
    return s;
}

Uv planck_uv(double kelvin)
{
    return uv1960_of(tristimulus(planck_spectrum(kelvin)));
}

Xy planck_xy(double kelvin)
{
    return xy_of(tristimulus(planck_spectrum(kelvin)));
}

} // namespace vx::colour
