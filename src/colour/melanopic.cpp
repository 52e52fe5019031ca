#include "colour/melanopic.h"

namespace vx::colour {

std::optional<double> melanopic_der(const GridSpectrum& light)
{
    const double photopic = weighted_sum(light, cie::Y_BAR);
    if (!(photopic > 0.0))
        return std::nullopt;
    const double efficacy = weighted_sum(light, cie::MELANOPIC) / (MAX_LUMINOUS_EFFICACY * photopic);
    return efficacy / D65_MELANOPIC_EFFICACY;
}

} // namespace vx::colour
