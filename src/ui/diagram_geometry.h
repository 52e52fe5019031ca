#pragma once
// The CIE 1931 chromaticity diagram's shapes and scale, kept apart from the painting so they
// can be checked number by number.
#include "ui/spectrum_curve.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>
#include <vector>

namespace vx::ui::diagram {

// The diagram shows x from 0 to 0.8 and y from 0 to 0.9 at one scale for both.
inline constexpr double X_SPAN = 0.8;
inline constexpr double Y_SPAN = 0.9;
inline constexpr double AXIS_STEP = 0.1;

// Temperatures marked on the Planckian locus.
inline constexpr std::array<int, 5> MARKED_KELVIN = {2000, 3000, 4000, 6500, 10000};
// Wavelengths labelled on the spectral locus.
inline constexpr std::array<int, 9> LABELLED_NM = {460, 480, 500, 520, 540, 560, 580, 600, 620};

// The largest area of the diagram's proportions that fits a widget of `width` x `height`
// after room for the axis labels (left and below) and a title (above).
QRectF plot_rect(double width, double height);

// Where chromaticity (x, y) lies in `plot`.
QPointF point_of(const QRectF& plot, double x, double y);

// The spectral locus from 380 to 700 nm in 5 nm steps, as (x, y); beyond 700 nm it barely moves.
const std::vector<QPointF>& spectral_locus();
// The chromaticity of monochromatic light of `nm` (a multiple of 5 from 360 to 830).
QPointF monochromatic(int nm);

// The Planckian locus from 1500 K to 20000 K, as (x, y).
const std::vector<QPointF>& planckian_locus();
QPointF planckian(double kelvin);

// One point per shown curve: its chromaticity, in its curve's colour.
struct Mark {
    QPointF xy;
    QColor colour;
};
// Curves that are hidden, or whose spectrum gives no chromaticity (no light, not a number),
// have no mark. Colours follow the list position, as on the spectrum chart.
std::vector<Mark> marks_of(const SpectrumCurves& curves);

} // namespace vx::ui::diagram
