#pragma once
// A recorded spectrum as a value: its grid (first wavelength, step, number of points) and one
// decoded value per point, each a number or the sentinel the meter stored there.
#include "protocol/record_values.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vx::records {

struct SpectralGrid {
    int first_nm;
    int step_nm;
    int points;
    int first_unit_index; // the decimals of point j are those of the unit at this index + j

    constexpr int wavelength_nm(int point) const { return first_nm + step_nm * point; }
    constexpr int last_nm() const { return wavelength_nm(points - 1); }
};

// The meter records 400-700 nm in 10 nm steps; the decimals of its points always come from
// the units at positions 15-45, whichever slot the spectrum starts at.
inline constexpr SpectralGrid METER_GRID{400, 10, 31, 15};

struct Spectrum {
    SpectralGrid grid = METER_GRID;
    std::vector<protocol::Value> values; // grid.points of them

    // Every point a finite number: only then does the spectrum have colour figures.
    bool measured_everywhere() const;
    // The first sentinel among the points, if any.
    std::optional<protocol::Sentinel> first_sentinel() const;
    // The points as the table shows and the chart draws them: a sentinel as 0.
    std::vector<double> shown_values() const;
    // The points as the colour figures take them: a sentinel as not-a-number, so that a
    // spectrum missing a point gets no figure rather than figures of a made-up zero.
    std::vector<double> measured_values() const;
};

} // namespace vx::records
