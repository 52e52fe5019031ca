#include "ui/chromaticity_diagram.h"

#include "colour/figure_table.h"
#include "colour/spectrum_metrics.h"
#include "ui/ui_texts.h"
#include "ui/diagram_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vx::ui {

namespace {
const QColor GRID_COLOUR(200, 200, 200);
const QColor PLANCKIAN_COLOUR(160, 60, 0);
constexpr double MARK_RADIUS = 5.0;
constexpr double LABEL_BOX = 60.0;

QPolygonF in_plot(const QRectF& plot, const std::vector<QPointF>& xy)
{
    QPolygonF points;
    for (const QPointF& p : xy)
        points << diagram::point_of(plot, p.x(), p.y());
    return points;
}
} // namespace

ChromaticityDiagram::ChromaticityDiagram(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(240, 260);
}

void ChromaticityDiagram::set_references(std::vector<exchange::ReferenceSpectrum> references)
{
    _references = std::move(references);
    update();
}

int ChromaticityDiagram::heightForWidth(int width) const
{
    return static_cast<int>(width * 1.15);
}

void ChromaticityDiagram::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    const QRectF plot = diagram::plot_rect(width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Grid and axis labels every 0.1.
    const QFontMetricsF metrics(font());
    for (int i = 0; i * diagram::AXIS_STEP <= diagram::Y_SPAN + 1e-9; ++i) {
        const double v = i * diagram::AXIS_STEP;
        const QString label = QString::number(v, 'f', 1);
        painter.setPen(QPen(GRID_COLOUR, 1));
        if (v <= diagram::X_SPAN + 1e-9) {
            const QPointF at = diagram::point_of(plot, v, 0);
            painter.drawLine(at, diagram::point_of(plot, v, diagram::Y_SPAN));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(at.x() - LABEL_BOX / 2, at.y() + 2, LABEL_BOX, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, label);
        }
        painter.setPen(QPen(GRID_COLOUR, 1));
        const QPointF at = diagram::point_of(plot, 0, v);
        painter.drawLine(at, diagram::point_of(plot, diagram::X_SPAN, v));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at.x() - LABEL_BOX - 4, at.y() - metrics.height() / 2, LABEL_BOX, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(QRectF(plot.right() - LABEL_BOX, plot.bottom() + metrics.height(), LABEL_BOX, metrics.height()),
                     Qt::AlignRight, QStringLiteral("x"));
    painter.drawText(QRectF(plot.left() + 4, plot.top(), LABEL_BOX, metrics.height()), Qt::AlignLeft, QStringLiteral("y"));
    painter.drawText(QRectF(0, 0, width(), plot.top()), Qt::AlignCenter,
                     qtext(&Texts::diagram_title, _language));

    // The spectral locus, closed by the line of purples.
    painter.setPen(QPen(Qt::black, 2));
    QPolygonF locus = in_plot(plot, diagram::spectral_locus());
    painter.drawPolygon(locus);
    for (int nm : diagram::LABELLED_NM) {
        const QPointF xy = diagram::monochromatic(nm);
        const QPointF at = diagram::point_of(plot, xy.x(), xy.y());
        // Labels sit outside the locus, away from the white point.
        const QPointF white = diagram::point_of(plot, 0.3333, 0.3333);
        QPointF away = at - white;
        away /= std::max(1.0, std::hypot(away.x(), away.y()));
        const QPointF centre = at + away * (metrics.height() * 1.2);
        painter.drawText(QRectF(centre.x() - LABEL_BOX / 2, centre.y() - metrics.height() / 2, LABEL_BOX, metrics.height()),
                         Qt::AlignCenter, QString::number(nm));
    }

    // The Planckian locus with its marked temperatures.
    painter.setPen(QPen(PLANCKIAN_COLOUR, 2));
    painter.drawPolyline(in_plot(plot, diagram::planckian_locus()));
    for (int kelvin : diagram::MARKED_KELVIN) {
        const QPointF xy = diagram::planckian(kelvin);
        const QPointF at = diagram::point_of(plot, xy.x(), xy.y());
        painter.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
        // Below and to the right of the tick, across the locus from the curves' colder side.
        painter.save();
        painter.setPen(PLANCKIAN_COLOUR);
        painter.drawText(QRectF(at.x() + 4, at.y() + 2, LABEL_BOX, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(kelvin) + QStringLiteral("K"));
        painter.restore();
    }

    // One filled point per shown curve, drawn last so no line covers it.
    painter.setPen(Qt::NoPen);
    for (const diagram::Mark& mark : diagram::marks_of(*_curves)) {
        painter.setBrush(mark.colour);
        painter.drawEllipse(diagram::point_of(plot, mark.xy.x(), mark.xy.y()), MARK_RADIUS, MARK_RADIUS);
    }
    painter.setBrush(Qt::NoBrush);
    for (const exchange::ReferenceSpectrum& reference : _references) {
        const auto xy = colour::chromaticity(reference.values);
        if (!xy)
            continue;
        const QPointF at = diagram::point_of(plot, xy->x, xy->y);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawEllipse(at, MARK_RADIUS + 2, MARK_RADIUS + 2);
        painter.drawText(QRectF(at.x() + MARK_RADIUS + 4, at.y() - metrics.height(), 4 * LABEL_BOX, metrics.height()),
                         Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(reference.name));
    }
}

} // namespace vx::ui
