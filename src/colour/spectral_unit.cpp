#include "colour/spectral_unit.h"

#include <array>
#include <utility>

namespace vx::colour {

SpectralUnit spectral_unit_named(std::string_view name)
{
    using Q = SpectralQuantity;
    // 1 µW/cm² = 1e-6 W / 1e-4 m² = 1e-2 W/m².
    static constexpr std::array<std::pair<std::string_view, SpectralUnit>, 4> known = {{
        {"W/m²/nm", {Q::irradiance, 1.0}},
        {"mW/m²/nm", {Q::irradiance, 1e-3}},
        {"µW/cm²/nm", {Q::irradiance, 1e-2}},
        {"µmol/m²/s/nm", {Q::photon_flux, 1.0}},
    }};
    for (const auto& [unit_name, unit] : known)
        if (unit_name == name)
            return unit;
    return {};
}

} // namespace vx::colour
