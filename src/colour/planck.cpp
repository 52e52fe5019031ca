#include "colour/planck.h"

#include <cmath>

namespace vx::colour {

GridSpectrum planck_spectrum(double kelvin)
{
    // Relative to the value at 560 nm, as CIE tables give illuminants, so the numbers stay
    // near 1 at every temperature.
    const double at_560 = std::expm1(C2_NM_K / (560.0 * kelvin));
    GridSpectrum s{};
    for (std::size_t i = 0; i < cie::GRID_SIZE; ++i) {
        const double nm = cie::wavelength_at(i);
        const double r = nm / 560.0;
        s[i] = at_560 / (r * r * r * r * r * std::expm1(C2_NM_K / (nm * kelvin)));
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
