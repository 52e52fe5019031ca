#include "colour/chromaticity.h"

namespace vx::colour {

Tristimulus tristimulus(const GridSpectrum& spectrum)
{
    return {weighted_sum(spectrum, cie::X_BAR), weighted_sum(spectrum, cie::Y_BAR), weighted_sum(spectrum, cie::Z_BAR)};
}

Xy xy_of(const Tristimulus& t)
{
    const double sum = t.X + t.Y + t.Z;
    return {t.X / sum, t.Y / sum};
}

Uv uv1960_of(const Tristimulus& t)
{
    const double d = t.X + 15.0 * t.Y + 3.0 * t.Z;
    return {4.0 * t.X / d, 6.0 * t.Y / d};
}

Uv uv1976_of(const Tristimulus& t)
{
    const double d = t.X + 15.0 * t.Y + 3.0 * t.Z;
    return {4.0 * t.X / d, 9.0 * t.Y / d};
}

Xy xy_of(const Uv& uv)
{
    const double d = 2.0 * uv.u - 8.0 * uv.v + 4.0;
    return {3.0 * uv.u / d, 2.0 * uv.v / d};
}

} // namespace vx::colour
