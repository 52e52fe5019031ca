#pragma once
// Names of the figures the program gives for a spectrum, in the order it lists them.
#include <cstddef>

namespace vx::colour {

enum class Figure {
    x,
    y,
    u_prime,
    v_prime,
    cct,
    duv,
    peak_wavelength,
    blue_share,
    green_share,
    red_share,
    melanopic_der,
    melanopic_edi,
    ra,
    r1,
    r2,
    r3,
    r4,
    r5,
    r6,
    r7,
    r8,
    r9,
    r10,
    r11,
    r12,
    r13,
    r14,
    ppfd,
    blue_photon_flux,
    green_photon_flux,
    red_photon_flux,
    dli,
    ypfd,
    epar,
    far_red_photon_flux,
    red_far_red_ratio,
};

inline constexpr std::size_t FIGURE_COUNT = static_cast<std::size_t>(Figure::red_far_red_ratio) + 1;

constexpr std::size_t figure_index(Figure figure) { return static_cast<std::size_t>(figure); }

// How far a figure can be trusted, given that the meter records 400-700 nm only.
enum class Certainty {
    exact,             // defined on 400-700 nm: what the meter records gives it whole
    estimate,          // weighs light outside 400-700 nm, which is filled in
    lower_bound,       // the part inside 400-700 nm of a sum that reaches beyond it
    needs_wider_range, // defined mostly by light above 700 nm: not computable here
};

// A figure that the true value may exceed: the peak at the first or last point, a lower bound.
enum class Bound { none, at_most, at_least };

} // namespace vx::colour
