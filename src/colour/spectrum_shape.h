#pragma once
// Figures read straight from the meter's 31 points (400..700 nm, 10 nm apart), which need
// nothing outside the measured range, and the checks that decide whether the points hold light
// at all and whether finer figures can be trusted.
#include "colour/figure_id.h"

#include <optional>
#include <span>

namespace vx::colour {

// What the points hold. A spectrum without light gets no figure at all; one with strongly
// negative values or noise gets no colour temperature, Duv or colour rendering, which would be
// confidently wrong.
enum class LightVerdict { no_light, negative_values, usable };

// No light: no value above zero, or a sum (the integral: the points are equally spaced) of at most
// a tenth of the sum of magnitudes, or within three standard deviations of what noise as large as
// the negative values gives over 31 points (a record of dark noise). Negative values: a point
// below -5 % of the highest, or the negative values together beyond 2 % of the positive ones.
LightVerdict judge_light(std::span<const double> meter_values);

struct PhotonShares {
    double blue = 0;  // 400-500 nm, fraction of the 400-700 nm photon flux
    double green = 0; // 500-600 nm
    double red = 0;   // 600-700 nm
};

struct Peak {
    double nm = 0;
    Bound bound = Bound::none; // at the first or last point the true peak may lie outside
};

// Wavelength of the largest value (the first of equal ones), refined between the points by the
// parabola through the highest point and its two neighbours. Empty when no value is above zero.
std::optional<Peak> peak_wavelength(std::span<const double> meter_values);

// Shares of the photon flux in the three bands, from the photon flux (or any quantity
// proportional to it) at the 31 points, by the trapezoid rule. Empty when there is no light.
// Values below zero count as zero.
std::optional<PhotonShares> photon_shares(std::span<const double> photons);

// Whether the spectrum has narrow lines: between 10 nm points their true height and place are
// unknown, so figures that weigh the spectrum finely (colour temperature, colour rendering) can
// be far off. Flagged when a point stands well above the points beside it (their mean below
// 40 % of it) and above 5 % of the highest point, or when the light
// sits in bands narrower than 25 nm at half their height (as in red and blue grow lights).
bool has_narrow_lines(std::span<const double> meter_values);

} // namespace vx::colour
