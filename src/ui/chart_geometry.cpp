#include "ui/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace vx::ui::chart {

QRectF plot_rect(double width, double height)
{
    return {0.2 * width, 0.2 * height, 0.6 * width, 0.6 * height};
}

double plotted_value(double value)
{
    return std::isfinite(value) ? std::max(0.0, value) : 0.0;
}

bool is_shown(const SpectrumCurve& curve)
{
    return curve.visible && !curve.values.empty();
}

double scale_maximum(const SpectrumCurves& curves)
{
    double maximum = MIN_SCALE_MAXIMUM;
    for (const SpectrumCurve& curve : curves) {
        if (!is_shown(curve))
            continue;
        double largest = 0.0;
        for (double v : curve.values)
            largest = std::max(largest, plotted_value(v));
        maximum = std::max(maximum, HEADROOM * largest);
    }
    return maximum;
}

std::vector<double> scaled_reference(const std::vector<double>& values, double maximum)
{
    double peak = 0.0;
    for (double v : values)
        peak = std::max(peak, plotted_value(v));
    std::vector<double> scaled;
    scaled.reserve(values.size());
    for (double v : values)
        scaled.push_back(peak > 0.0 ? plotted_value(v) / peak * (maximum / HEADROOM) : 0.0);
    return scaled;
}

QPointF point_of(const QRectF& plot, int j, double value, double maximum)
{
    return {plot.left() + plot.width() * j / WAVELENGTH_STEPS,
            plot.bottom() - plot.height() * plotted_value(value) / maximum};
}

QColor curve_colour(int position)
{
    return QColor(position % 100, (position * 100) % 256, (position * 200) % 256);
}

} // namespace vx::ui::chart
