#pragma once
// The pictures on a report page, each painted into the rectangle it is given: the spectrum, the
// two chromaticity diagrams and the colour rendering bars. Painter coordinates are PDF points.
#include "colour/chromaticity.h"
#include "colour/colour_rendering.h"
#include "records/language.h"

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace vx::report {

enum class DiagramSpace { xy1931, uv1976 };

// A chromaticity (x, y) in the diagram's own coordinates (x, y or u′, v′).
QPointF in_space(const colour::Xy& xy, DiagramSpace space);

// The spectral locus (closed by the purple line) and the Planckian locus from 1000 K to
// 25000 K, in the diagram's coordinates.
std::vector<QPointF> spectral_locus(DiagramSpace space);
std::vector<QPointF> planckian_locus(DiagramSpace space);

// A value axis's top and step: the smallest "nice" top (1, 2, 2.5 or 5 times a power of ten)
// at or above `largest`, in five steps. A largest of zero or below gives 1.
struct AxisScale {
    double top;
    double step;
};
AxisScale axis_scale(double largest);

// `unit` titles the value axis ("mW/m²/nm"); empty for relative values.
void paint_spectrum(QPainter& painter, const QRectF& area, const std::vector<double>& values, const QString& title,
                    const QString& unit, records::Language language);
void paint_diagram(QPainter& painter, const QRectF& area, DiagramSpace space, std::optional<colour::Xy> point,
                   records::Language language);
void paint_rendering(QPainter& painter, const QRectF& area, const std::optional<colour::ColourRendering>& rendering,
                     records::Language language);

} // namespace vx::report
