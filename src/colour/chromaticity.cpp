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

Xy monochromatic_xy(std::size_t i)
{
    return xy_of(Tristimulus{cie::X_BAR.at(i), cie::Y_BAR.at(i), cie::Z_BAR.at(i)});
}

} // namespace vx::colour
