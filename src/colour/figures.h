#pragma once
// The figures of a spectrum as the program shows and writes them: one catalogue with each
// figure's title (a text of the language tables), unit, decimals and how far the 400-700 nm
// range lets it be trusted. The figures' texts are in the language tables: titles, notes
// (estimate_note, negative_values_note, narrow_lines_note), needs_light_above_700, figure_method.
//
// For a window, a file or a report: walk figure_catalogue(); for each figure, figure_value()
// is the number (empty: "—", or the text needs_light_above_700 for a figure of that certainty),
// figure_spread() the spread of an estimate, figure_bound() whether the true value may lie
// beyond the number ("≥", "≤"); the flags of SpectrumMetrics say what the whole spectrum is.
#include "colour/figure_id.h"
#include "colour/spectrum_metrics.h"
#include "records/texts.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vx::colour {

struct FigureInfo {
    Figure figure;
    std::string_view key; // a stable name for files (JSON, CSV); its spread is key + "_spread"
    records::TextId title;
    std::string_view unit; // empty when the figure has none
    int decimals;
    Certainty certainty;
};

// In the order the program lists them (the order of Figure).
const std::array<FigureInfo, FIGURE_COUNT>& figure_catalogue();
const FigureInfo& figure_info(Figure figure);

// A figure's number as shown: shares in percent, everything else as computed.
std::optional<double> figure_value(const SpectrumMetrics& metrics, Figure figure);
// The spread of an estimate between the two rules for light outside 400-700 nm (end values
// held, zeros), in the figure's unit; empty for other figures or where either rule gives none.
std::optional<double> figure_spread(const SpectrumMetrics& metrics, Figure figure);
// Whether the true value may be below (at_most) or above (at_least) the number.
Bound figure_bound(const SpectrumMetrics& metrics, Figure figure);

// A figure's number as its text with `decimals` reads: one that shows as zero is +0, so no
// figure is ever written as a negative zero ("-0.0000").
double figure_number(double value, int decimals);
std::string figure_number_text(double value, int decimals);

// Shown in place of a figure that the spectrum cannot give.
inline constexpr std::string_view NO_FIGURE = "—";
// Marks an estimated figure's title, and a bound's number.
inline constexpr std::string_view ESTIMATE_MARK = "≈";
inline constexpr std::string_view AT_LEAST_MARK = "≥";
inline constexpr std::string_view AT_MOST_MARK = "≤";
inline constexpr std::string_view SPREAD_SUFFIX = "_spread";

} // namespace vx::colour
