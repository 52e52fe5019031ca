#pragma once
// What the numbers of a recorded spectrum are: relative power (any unit, or one the program does
// not know), spectral irradiance, or spectral photon flux density. Only the last two give the
// grower's figures, which are absolute.
#include <optional>
#include <string_view>

namespace vx::colour {

enum class SpectralQuantity { relative, irradiance, photon_flux };

struct SpectralUnit {
    SpectralQuantity quantity = SpectralQuantity::relative;
    double scale = 1.0; // to W/m²/nm (irradiance) or µmol/m²/s/nm (photon flux)
};

// The unit of the meter's unit catalogue by its name ("mW/m²/nm", "µmol/m²/s/nm", ...); a
// relative unit for any other name.
SpectralUnit spectral_unit_named(std::string_view name);

} // namespace vx::colour
