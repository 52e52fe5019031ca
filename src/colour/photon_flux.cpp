#include "colour/photon_flux.h"

#include "colour/grid_spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace vx::colour {

namespace {

double nm_at(std::size_t j)
{
    return METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j);
}

// McCree (1972), Agric. Meteorol. 9:191-216, Table IV: mean relative quantum yield of the
// field-grown plants, 400 to 700 nm in 25 nm steps.
constexpr double MCCREE_FIRST_NM = 400.0;
constexpr double MCCREE_STEP_NM = 25.0;
constexpr std::array<double, 13> MCCREE = {0.42, 0.68, 0.70, 0.63, 0.65, 0.72, 0.82,
                                           0.91, 0.97, 1.00, 0.90, 0.90, 0.48};

} // namespace

double micromoles_per_joule(double nm)
{
    return nm * 1e-9 / (PLANCK_J_S * LIGHT_SPEED_M_S * AVOGADRO_PER_MOL) * 1e6;
}

std::vector<double> photons_of_irradiance(std::span<const double> watts)
{
    std::vector<double> photons;
    photons.reserve(watts.size());
    for (std::size_t j = 0; j < watts.size(); ++j)
        photons.push_back(watts[j] * micromoles_per_joule(nm_at(j)));
    return photons;
}

Bands band_integrals(std::span<const double> values)
{
    if (values.size() != METER_POINTS)
        throw std::invalid_argument("a meter spectrum has 31 values");
    double bands[3] = {0, 0, 0};
    for (std::size_t j = 0; j < values.size(); ++j) {
        const double area = std::max(0.0, values[j]) * METER_STEP_NM;
        // A point on a band edge gives half to each side, as the trapezoid rule does.
        if (j % 10 == 0) {
            if (j > 0)
                bands[j / 10 - 1] += 0.5 * area;
            if (j < 30)
                bands[j / 10] += 0.5 * area;
        } else {
            bands[j / 10] += area;
        }
    }
    return {bands[0], bands[1], bands[2]};
}

double mccree_quantum_yield(double nm)
{
    const double position = std::clamp((nm - MCCREE_FIRST_NM) / MCCREE_STEP_NM, 0.0, double(MCCREE.size() - 1));
    const auto i = std::min(static_cast<std::size_t>(position), MCCREE.size() - 2);
    const double f = position - static_cast<double>(i);
    return MCCREE[i] * (1.0 - f) + MCCREE[i + 1] * f;
}

PhotonFlux photon_flux(std::span<const double> photons)
{
    PhotonFlux out;
    out.bands = band_integrals(photons);
    out.ppfd = out.bands.total();
    std::vector<double> weighted;
    for (std::size_t j = 0; j < photons.size(); ++j)
        weighted.push_back(std::max(0.0, photons[j]) * mccree_quantum_yield(nm_at(j)));
    out.ypfd_400_700 = band_integrals(weighted).total();
    return out;
}

double daily_light_integral(double ppfd, double hours)
{
    return ppfd * hours * 3600.0 * 1e-6;
}

} // namespace vx::colour
