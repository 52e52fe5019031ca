#pragma once
// Everything the program says about one recorded spectrum. Each figure is empty where the
// spectrum cannot give it (no light, a value that is not a number, a colour far from white, a
// relative spectrum for an absolute figure), and each estimate carries its spread.
#include "colour/cie_tables.h"
#include "colour/figure_id.h"
#include "colour/spectral_unit.h"

#include <array>
#include <optional>
#include <span>

namespace vx::colour {

// What the program knows about a spectrum beyond its 31 numbers.
struct SpectrumContext {
    std::optional<double> illuminance_lx; // the record's own illuminance: gives the melanopic EDI
    SpectralUnit unit{};                  // what the numbers are; relative unless the record says
    std::optional<double> photoperiod_h;  // hours of light a day: gives the DLI

    static SpectrumContext lit_at(std::optional<double> illuminance_lx) { return {illuminance_lx, {}, {}}; }
};

struct SpectrumMetrics {
    std::optional<double> x, y;             // CIE 1931
    std::optional<double> u_prime, v_prime; // CIE 1976 UCS
    std::optional<double> cct_k, duv;       // Ohno; empty beyond |Duv| 0.05
    std::optional<double> peak_nm;
    Bound peak_bound = Bound::none; // the peak at the first or last point: the true one may lie beyond
    std::optional<double> blue_share, green_share, red_share; // of the photon flux, 0..1
    std::optional<double> melanopic_der;
    std::optional<double> melanopic_edi_lx; // only with an illuminance
    std::optional<double> ra;
    std::array<std::optional<double>, cie::TEST_COLOUR_COUNT> ri; // R1 .. R14
    // Absolute spectra only (spectral irradiance or photon flux), in µmol/m²/s.
    std::optional<double> ppfd;
    std::optional<double> blue_photon_flux, green_photon_flux, red_photon_flux;
    std::optional<double> dli_mol_m2_d; // with a photoperiod
    std::optional<double> ypfd_at_least;
    // Per figure: the distance between the figure with the end values held and with zeros
    // outside 400-700 nm; set for the estimates.
    std::array<std::optional<double>, FIGURE_COUNT> spread;
    bool narrow_lines = false;    // line spectrum: the estimates may be far off
    bool negative_values = false; // strongly negative values or noise: no CCT, Duv or Ra/Ri
};

// The figures of a meter spectrum: 31 values, 400..700 nm in 10 nm steps. A spectrum of another
// length, without light (see judge_light) or with a value that is not a finite number gives no
// figure at all.
SpectrumMetrics spectrum_metrics(std::span<const double> meter_values, const SpectrumContext& context = {});

// The CIE 1931 (x, y) alone, as spectrum_metrics gives it, at a fraction of the cost (for a
// diagram of thousands of records).
struct Chromaticity {
    double x, y;
};
std::optional<Chromaticity> chromaticity(std::span<const double> meter_values, const SpectralUnit& unit = {});

} // namespace vx::colour
