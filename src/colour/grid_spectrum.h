#pragma once
// A spectrum as the colour figures use it: one value per 5 nm from 360 to 830 nm, on the grid
// of the CIE tables.
#include "colour/cie_tables.h"
#include "records/spectrum.h"

#include <array>
#include <span>

namespace vx::colour {

using GridSpectrum = std::array<double, cie::GRID_SIZE>;

// The meter's grid, as the records know it.
inline constexpr std::size_t METER_POINTS = records::METER_GRID.points;
inline constexpr double METER_FIRST_NM = records::METER_GRID.first_nm;
inline constexpr double METER_STEP_NM = records::METER_GRID.step_nm;

// The two rules by which the standards fill in a spectrum beyond its measured range: the end
// values held (CIE 15) and zeros (CIE 224). The figures use the first; the distance to what the
// second gives is the spread of an estimate.
enum class Extrapolation { hold_ends, zeros };

// Rebuilds the meter's 31 values on the 5 nm grid: a natural cubic spline through the points
// inside 400-700 nm, filled in outside by `outside` (a linear fill between the points errs by
// tens of kelvin on broadband light, a flat hold costs far less than any guessed slope). Values
// below zero, from the spline's swing or from the meter's dark noise, become zero.
// `meter_values` must hold 31 finite values.
GridSpectrum rebuild_from_meter(std::span<const double> meter_values,
                                Extrapolation outside = Extrapolation::hold_ends);

// Sum over the grid of a spectrum times a weighting table (the 5 nm step left out: every figure
// is a ratio of such sums).
double weighted_sum(const GridSpectrum& spectrum, const std::array<double, cie::GRID_SIZE>& weights);

} // namespace vx::colour
