#include "ui/diagram_geometry.h"

#include "colour/chromaticity.h"
#include "colour/planck.h"
#include "colour/spectrum_metrics.h"
#include "ui/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace vx::ui::diagram {

namespace {
// Room for the y labels on the left, the x labels below and the title above.
constexpr double LEFT_MARGIN = 0.1, RIGHT_MARGIN = 0.03, TOP_MARGIN = 0.08, BOTTOM_MARGIN = 0.1;

std::size_t grid_index(int nm)
{
    return static_cast<std::size_t>((nm - colour::cie::FIRST_NM) / colour::cie::STEP_NM);
}
} // namespace

QRectF plot_rect(double width, double height)
{
    const double room_w = width * (1.0 - LEFT_MARGIN - RIGHT_MARGIN);
    const double room_h = height * (1.0 - TOP_MARGIN - BOTTOM_MARGIN);
    const double scale = std::max(0.0, std::min(room_w / X_SPAN, room_h / Y_SPAN));
    const double plot_h = Y_SPAN * scale;
    return QRectF(width * LEFT_MARGIN, height * (1.0 - BOTTOM_MARGIN) - plot_h, X_SPAN * scale, plot_h);
}

QPointF point_of(const QRectF& plot, double x, double y)
{
    return {plot.left() + x / X_SPAN * plot.width(), plot.bottom() - y / Y_SPAN * plot.height()};
}

QPointF monochromatic(int nm)
{
    const colour::Xy xy = colour::monochromatic_xy(grid_index(nm));
    return {xy.x, xy.y};
}

const std::vector<QPointF>& spectral_locus()
{
    // Worked out once: the diagram draws it on every paint.
    static const std::vector<QPointF> points = [] {
        std::vector<QPointF> locus;
        for (int nm = 380; nm <= 700; nm += 5)
            locus.push_back(monochromatic(nm));
        return locus;
    }();
    return points;
}

QPointF planckian(double kelvin)
{
    const colour::Xy xy = colour::planck_xy(kelvin);
    return {xy.x, xy.y};
}

const std::vector<QPointF>& planckian_locus()
{
    // Worked out once: each point sums a black body over the visible range.
    static const std::vector<QPointF> points = [] {
        std::vector<QPointF> locus;
        for (double k = 1500.0; k <= 20000.0 * 1.000001; k *= 1.05)
            locus.push_back(planckian(k));
        return locus;
    }();
    return points;
}

std::vector<Mark> marks_of(const SpectrumCurves& curves)
{
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!chart::is_shown(curves[i]) || !curves[i].has_figures())
            continue;
        if (const auto xy = curves[i].xy.of(curves[i].values))
            marks.push_back({*xy, chart::curve_colour(static_cast<int>(i))});
    }
    return marks;
}

} // namespace vx::ui::diagram

namespace vx::ui {

std::optional<QPointF> ChromaticityCache::of(const std::vector<double>& values) const
{
    if (!_xy) {
        const auto xy = colour::chromaticity(values);
        _xy = xy ? std::optional<QPointF>(QPointF(xy->x, xy->y)) : std::nullopt;
    }
    return *_xy;
}

} // namespace vx::ui
