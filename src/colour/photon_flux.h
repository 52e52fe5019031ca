#pragma once
// The grower's figures of an absolute spectrum: photosynthetic photon flux density (PPFD, defined
// on 400-700 nm, so the meter's range gives it whole), its blue, green and red bands, and the
// yield photon flux weighted by McCree's quantum yield curve, of which 400-700 nm is a part only.
#include <optional>
#include <span>
#include <vector>

namespace vx::colour {

// Planck constant, speed of light and Avogadro constant (SI 2019, exact).
inline constexpr double PLANCK_J_S = 6.62607015e-34;
inline constexpr double LIGHT_SPEED_M_S = 299792458.0;
inline constexpr double AVOGADRO_PER_MOL = 6.02214076e23;

// Photons of one watt at `nm`, in µmol/s: λ / (h c N_A).
double micromoles_per_joule(double nm);

// Spectral photon flux density (µmol/m²/s/nm) at the meter's 31 points from spectral irradiance
// (W/m²/nm) at those points.
std::vector<double> photons_of_irradiance(std::span<const double> watts_per_m2_nm);

// Integrals over 400-500, 500-600 and 600-700 nm by the trapezoid rule on the 10 nm points;
// the band edges are points, so the three add up to the integral over 400-700 nm.
struct Bands {
    double blue = 0, green = 0, red = 0;
    double total() const { return blue + green + red; }
};
Bands band_integrals(std::span<const double> meter_values);

struct PhotonFlux {
    double ppfd = 0;             // µmol/m²/s, 400-700 nm
    Bands bands;                 // µmol/m²/s per band
    double ypfd_400_700 = 0;     // µmol/m²/s, McCree-weighted, 400-700 nm only: a lower bound
};

// From the spectral photon flux density at the meter's 31 points (µmol/m²/s/nm). Values below
// zero count as zero.
PhotonFlux photon_flux(std::span<const double> photons);

// McCree's relative quantum yield (field-grown crops, mean; 1 at its peak near 625 nm) at `nm`,
// linear between the 25 nm steps of its table; defined on 400-700 nm here.
double mccree_quantum_yield(double nm);

// Daily light integral, mol/m²/d, of a PPFD held for `hours` a day.
double daily_light_integral(double ppfd, double hours);

} // namespace vx::colour
