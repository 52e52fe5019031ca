#pragma once
// The CIE's published tables, all on one wavelength grid: 360-830 nm in 5 nm steps.
// Generated into cie_tables.cpp by scripts/generate-colour-tables.py.
#include <array>
#include <cstddef>

namespace vx::colour::cie {

inline constexpr double FIRST_NM = 360.0;
inline constexpr double STEP_NM = 5.0;
inline constexpr std::size_t GRID_SIZE = 95; // 360, 365, ..., 830 nm
inline constexpr std::size_t TEST_COLOUR_COUNT = 14;

constexpr double wavelength_at(std::size_t i) { return FIRST_NM + STEP_NM * static_cast<double>(i); }

// CIE 1931 2-degree standard observer; Y_BAR is the photopic luminous efficiency V(lambda).
extern const std::array<double, GRID_SIZE> X_BAR;
extern const std::array<double, GRID_SIZE> Y_BAR;
extern const std::array<double, GRID_SIZE> Z_BAR;

// Components of CIE daylight, from which the daylight of any correlated colour temperature is built.
extern const std::array<double, GRID_SIZE> DAYLIGHT_S0;
extern const std::array<double, GRID_SIZE> DAYLIGHT_S1;
extern const std::array<double, GRID_SIZE> DAYLIGHT_S2;

// Melanopic action spectrum s_mel (CIE S 026), peak 1 at 490 nm; zero outside 380-780 nm.
extern const std::array<double, GRID_SIZE> MELANOPIC;

// Spectral radiance factors of the test-colour samples TCS01..TCS14 (CIE 13.3); R1-R8 average
// into Ra, R9 is the saturated red.
extern const std::array<std::array<double, GRID_SIZE>, TEST_COLOUR_COUNT> TEST_COLOURS;

} // namespace vx::colour::cie
