#pragma once
// Everything the program says about one recorded spectrum. Each figure is empty where the
// spectrum cannot give it (no light, a value that is not a number, a colour far from white).
#include <optional>
#include <span>

namespace vx::colour {

struct SpectrumMetrics {
    std::optional<double> x, y;             // CIE 1931
    std::optional<double> u_prime, v_prime; // CIE 1976 UCS
    std::optional<double> cct_k, duv;       // Ohno; empty beyond |Duv| 0.05
    std::optional<double> peak_nm;
    std::optional<double> blue_share, green_share, red_share; // of the photon flux, 0..1
    std::optional<double> melanopic_der;
    std::optional<double> melanopic_edi_lx; // only with an illuminance
    std::optional<double> ra, r9;
    bool narrow_lines = false; // line spectrum: the estimates may be far off
};

// The figures of a meter spectrum: 31 values, 400..700 nm in 10 nm steps, in any unit of
// spectral power. `illuminance_lx`, where the record has one, gives the melanopic EDI. A
// spectrum of another length, of zeros only or with a value that is not a finite number gives
// no figure at all.
SpectrumMetrics spectrum_metrics(std::span<const double> meter_values, std::optional<double> illuminance_lx = {});

// The CIE 1931 (x, y) alone, as spectrum_metrics gives it, at a fraction of the cost (for a
// diagram of thousands of records).
struct Chromaticity {
    double x, y;
};
std::optional<Chromaticity> chromaticity(std::span<const double> meter_values);

} // namespace vx::colour
