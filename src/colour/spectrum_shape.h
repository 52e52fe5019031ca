#pragma once
// Figures read straight from the meter's 31 points (400..700 nm, 10 nm apart), which need
// nothing outside the measured range.
#include <optional>
#include <span>

namespace vx::colour {

struct PhotonShares {
    double blue = 0;  // 400-500 nm, fraction of the 400-700 nm photon flux
    double green = 0; // 500-600 nm
    double red = 0;   // 600-700 nm
};

// Wavelength of the largest value (the first of equal ones), refined between the points by the
// parabola through the highest point and its two neighbours. Empty when no value is above zero.
std::optional<double> peak_wavelength(std::span<const double> meter_values);

// Shares of the photon flux (energy times wavelength) in the three bands, by the trapezoid rule
// over the points; the band edges 500 and 600 nm are points, so the shares add up to 1.
// Empty when there is no light. Values below zero count as zero.
std::optional<PhotonShares> photon_shares(std::span<const double> meter_values);

// Whether the spectrum has narrow lines: a point standing well above both its neighbours
// (their mean below 40 % of it) and above 5 % of the highest point. Between 10 nm points such a
// line's true height and place are unknown, so figures that weigh the spectrum finely
// (colour temperature, colour rendering) can be far off.
bool has_narrow_lines(std::span<const double> meter_values);

} // namespace vx::colour
