#include "ui/spectrum_chart.h"

#include "ui/chart_geometry.h"

#include <QPainter>
#include <QLineF>
#include <QPolygonF>
#include <QVarLengthArray>

namespace vx::ui {
namespace {
// The SVG colour keyword "gray", darker than Qt::gray (160, 160, 164).
const QColor GRID_COLOUR(128, 128, 128);
const QColor REFERENCE_COLOUR(40, 40, 40);
constexpr int HORIZONTAL_GRID_LINES = 12; // the bottom edge is the x axis
constexpr int WAVELENGTH_LABEL_WIDTH = 50;
constexpr int WAVELENGTH_LABEL_STEP = 50; // nm
constexpr int Y_LABEL_HEIGHT = 20;
constexpr int Y_TITLE_HEIGHT = 30;
} // namespace

SpectrumChart::SpectrumChart(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(200);
}

void SpectrumChart::set_references(std::vector<exchange::ReferenceSpectrum> references)
{
    _references = std::move(references);
    update();
}

void SpectrumChart::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    const double w = width();
    const double h = height();
    const QRectF plot = chart::plot_rect(w, h);
    const double left = plot.left(), top = plot.top(), cw = plot.width(), ch = plot.height();
    const double bottom = plot.bottom(), right = plot.right();

    QPainter painter(this);

    painter.setPen(QPen(GRID_COLOUR, 1, Qt::DashLine));
    for (int i = 0; i < HORIZONTAL_GRID_LINES; ++i) {
        const double y = top + ch * i / HORIZONTAL_GRID_LINES;
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    for (int i = 0; i <= chart::WAVELENGTH_STEPS; ++i) {
        const double x = left + cw * i / chart::WAVELENGTH_STEPS;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }

    // The axis pen stays set for every text below, so the texts are black.
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
    painter.drawLine(QPointF(left, top), QPointF(left, bottom));

    constexpr records::SpectralGrid grid = records::METER_GRID;
    for (int nm = grid.first_nm; nm <= grid.last_nm(); nm += WAVELENGTH_LABEL_STEP) {
        const QRectF box(left + cw * (nm - grid.first_nm) / (grid.last_nm() - grid.first_nm) - WAVELENGTH_LABEL_WIDTH / 2.0, bottom,
                         WAVELENGTH_LABEL_WIDTH, 0.1 * h);
        painter.drawText(box, Qt::AlignCenter, QString::number(nm));
    }
    painter.drawText(QRectF(0, 0.9 * h, w, 0.1 * h), Qt::AlignCenter,
                     qtext(&Texts::wavelength_axis, _language));

    // Fixed fractions of the scale maximum: the top edge always stands for it.
    const double label_x = left - 0.07 * w;
    const double label_w = 0.06 * w;
    painter.drawText(QRectF(label_x, bottom - 15, label_w, Y_LABEL_HEIGHT), Qt::AlignRight, QStringLiteral("0"));
    painter.drawText(QRectF(label_x, top + ch / 2 - 10, label_w, Y_LABEL_HEIGHT), Qt::AlignRight,
                     QStringLiteral("0.5"));
    painter.drawText(QRectF(label_x, top - 10, label_w, Y_LABEL_HEIGHT), Qt::AlignRight, QStringLiteral("1.0"));

    painter.save();
    painter.translate(0.08 * w, 0.5 * h);
    painter.rotate(-90);
    painter.drawText(QRectF(-0.15 * h, -Y_TITLE_HEIGHT / 2.0, 0.3 * h, Y_TITLE_HEIGHT), Qt::AlignCenter,
                     qtext(&Texts::power_axis, _language));
    painter.restore();

    const SpectrumCurves& curves = *_curves;
    const double maximum = chart::scale_maximum(curves);
    QVarLengthArray<QLineF, chart::WAVELENGTH_STEPS> segments;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const SpectrumCurve& curve = curves[i];
        if (!chart::is_shown(curve))
            continue;
        // The line as its segments: a 2-pixel polyline goes through the general stroker for its
        // joins, which takes twice as long with thousands of curves; the segments' square caps
        // cover the joins, so the line looks the same.
        segments.clear();
        QPointF from = chart::point_of(plot, 0, curve.values[0], maximum);
        for (std::size_t j = 1; j < curve.values.size(); ++j) {
            const QPointF to = chart::point_of(plot, static_cast<int>(j), curve.values[j], maximum);
            segments.append(QLineF(from, to));
            from = to;
        }
        painter.setPen(QPen(chart::curve_colour(static_cast<int>(i)), 2, Qt::SolidLine));
        if (segments.isEmpty())
            painter.drawPoint(from); // a one-value curve
        else
            painter.drawLines(segments.constData(), static_cast<int>(segments.size()));
    }

    // Reference spectra: dashed, each named at its peak.
    for (const exchange::ReferenceSpectrum& reference : _references) {
        const std::vector<double> values = chart::scaled_reference(reference.values, maximum);
        QPolygonF line;
        std::size_t peak = 0;
        for (std::size_t j = 0; j < values.size(); ++j) {
            line << chart::point_of(plot, static_cast<int>(j), values[j], maximum);
            peak = values[j] > values[peak] ? j : peak;
        }
        painter.setPen(QPen(REFERENCE_COLOUR, 2, Qt::DashLine));
        painter.drawPolyline(line);
        if (!line.isEmpty()) {
            painter.setPen(REFERENCE_COLOUR);
            painter.drawText(line[static_cast<int>(peak)] + QPointF(4, -4), QString::fromStdString(reference.name));
        }
    }
}

} // namespace vx::ui
