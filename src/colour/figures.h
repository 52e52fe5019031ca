#pragma once
// The figures of a spectrum as the program shows and writes them: one catalogue with each
// figure's title (a text of the language tables), unit, decimals and whether the 400-700 nm
// range makes it an estimate.
#include "colour/spectrum_metrics.h"
#include "records/texts.h"

#include <array>
#include <optional>
#include <string_view>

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
    r9,
};

struct FigureInfo {
    Figure figure;
    std::string_view key; // a stable name for files (JSON, CSV)
    records::TextId title;
    std::string_view unit; // empty when the figure has none
    int decimals;
    bool estimate; // depends on light outside 400-700 nm, which the meter does not record
};

inline constexpr std::size_t FIGURE_COUNT = 14;

// In the order the program lists them.
const std::array<FigureInfo, FIGURE_COUNT>& figure_catalogue();
const FigureInfo& figure_info(Figure figure);

// A figure's number as shown: shares in percent, everything else as computed.
std::optional<double> figure_value(const SpectrumMetrics& metrics, Figure figure);

// Shown in place of a figure that the spectrum cannot give.
inline constexpr std::string_view NO_FIGURE = "—";

// Marks an estimated figure's title.
inline constexpr std::string_view ESTIMATE_MARK = "≈";

} // namespace vx::colour
