#pragma once
// The spectrum chart's scale and point maths, kept apart from the painting so it can be
// checked number by number.
#include "ui/spectrum_curve.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace vx::ui::chart {

inline constexpr double MIN_SCALE_MAXIMUM = 0.0012; // an all-zero spectrum still gets a scale
inline constexpr double HEADROOM = 1.2;             // the largest value sits at 5/6 of the height
inline constexpr int WAVELENGTH_STEPS = records::METER_GRID.points - 1; // one per step of the meter's grid

// The plot area: 20 % margins on every side of a widget of `width` x `height`.
QRectF plot_rect(double width, double height);

// A value as the chart treats it: negative values and values that are not finite numbers
// (NaN, infinities) count as 0, so they lie on the x axis and never raise the scale.
double plotted_value(double value);

// Whether a curve is drawn: switched on and holding values.
bool is_shown(const SpectrumCurve& curve);

// The value that the top edge of the plot stands for: 1.2 x the largest shown value,
// never below 0.0012.
double scale_maximum(const SpectrumCurves& curves);

// Where the j-th value of a curve lies in `plot` for scale maximum `maximum`.
QPointF point_of(const QRectF& plot, int j, double value, double maximum);

// A reference spectrum as the chart draws it beside the records: scaled so that its peak stands
// where the largest shown record's does (1/HEADROOM of `maximum`), since a reference from
// another tool is in its own unit and only its shape compares. All zeros stay zeros.
std::vector<double> scaled_reference(const std::vector<double>& values, double maximum);

// A curve's colour follows its position in the full list, hidden curves counted.
QColor curve_colour(int position);

} // namespace vx::ui::chart
