/*
 * Paints the pictures of a report page with QPainter, each into the rectangle its caller passes.
 * The three paint functions follow one path: titled takes a strip off the top for the heading, a
 * Plot maps data values onto the frame that is left, paint_grid draws the axes, and the data goes
 * on top. They share no state but the painter, whose pen, brush and font stay as the last step
 * left them, so each step sets what it needs before it draws. The locus and scale functions need
 * no painter and only compute.
 */
#include "report/report_charts.h"

#include "colour/cie_tables.h"
#include "colour/planck.h"
#include "records/value_text.h"
#include "report/report_texts.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vx::report {
namespace {

// The same strip height serves the text rectangle and the offset of the body below it in titled,
// so the two cannot drift apart.
constexpr double TITLE_HEIGHT = 14;
const QColor GRID_COLOUR(215, 215, 215);
const QColor AXIS_COLOUR(90, 90, 90);
const QColor CURVE_COLOUR(25, 80, 160);
const QColor LOCUS_COLOUR(60, 60, 60);
const QColor PLANCK_COLOUR(200, 90, 20);

// QFont takes whole pixel sizes only, so fractions are rounded half up: 6.5 gives 7 and 5.5 gives
// 6. The floor of 1 is there because Qt rejects a pixel size of zero.
QFont font_of(double pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

QString number(double value, int decimals)
{
    return QString::fromStdString(records::value_text(value, decimals));
}

// The title above a picture; returns the area left below it.
QRectF titled(QPainter& painter, const QRectF& area, const QString& title)
{
    painter.setFont(font_of(9, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), TITLE_HEIGHT), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    // The body starts 16 units below the area's top, the strip plus a gap of 2. The bold font and
    // black pen stay set on the painter.
    return area.adjusted(0, TITLE_HEIGHT + 2, 0, 0);
}

// A linear map from data coordinates onto a plot rectangle (y upwards).
struct Plot {
    QRectF frame;
    // Data ranges of the two axes. x1 must differ from x0 and y1 from y0, since at divides by both
    // differences.
    double x0, x1, y0, y1;
    QPointF at(double x, double y) const
    {
        // The y term is subtracted from the bottom edge because painter coordinates grow
        // downwards. Values outside the ranges land outside the frame; nothing is clipped here.
        return {frame.left() + (x - x0) / (x1 - x0) * frame.width(),
                frame.bottom() - (y - y0) / (y1 - y0) * frame.height()};
    }
};

// Grid lines and their labels; an `x_step` of 0 draws no vertical lines.
void paint_grid(QPainter& painter, const Plot& plot, double x_step, double y_step, int x_decimals, int y_decimals)
{
    painter.setFont(font_of(6.5));
    // The end is widened by a millionth of a step because repeated addition rounds, and the last
    // line at x1 could otherwise be lost. The test on x_step also keeps a zero step from looping
    // forever.
    for (double x = plot.x0; x_step > 0 && x <= plot.x1 + x_step * 1e-6; x += x_step) {
        painter.setPen(QPen(GRID_COLOUR, 0.4));
        painter.drawLine(plot.at(x, plot.y0), plot.at(x, plot.y1));
        painter.setPen(AXIS_COLOUR);
        const QPointF p = plot.at(x, plot.y0);
        painter.drawText(QRectF(p.x() - 20, p.y() + 1, 40, 9), Qt::AlignHCenter | Qt::AlignTop, number(x, x_decimals));
    }
    // There is no test for a zero step here, so y_step must be above zero.
    for (double y = plot.y0; y <= plot.y1 + y_step * 1e-6; y += y_step) {
        painter.setPen(QPen(GRID_COLOUR, 0.4));
        painter.drawLine(plot.at(plot.x0, y), plot.at(plot.x1, y));
        painter.setPen(AXIS_COLOUR);
        const QPointF p = plot.at(plot.x0, y);
        painter.drawText(QRectF(p.x() - 42, p.y() - 5, 40, 10), Qt::AlignRight | Qt::AlignVCenter,
                         number(y, y_decimals));
    }
    // The frame goes on last, over the ends of the grid lines. Without clearing the brush,
    // drawRect could fill the frame and hide the grid.
    painter.setPen(QPen(AXIS_COLOUR, 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.frame);
}

// The decimals that show every multiple of `step` exactly (0.25: 2).
int decimals_for_step(double step)
{
    // Tries 0 to 5 decimals until the scaled step is whole. For 0.04 the trials are 0.04, 0.4 and
    // 4, so the answer is 2. The tolerance is relative to the scaled step, which absorbs the
    // rounding of the multiplication.
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-9 * scaled)
            return decimals;
    }
    return 6;
}

} // namespace

// The 1976 coordinates are a projective map of (x, y). For x = y = 1/3 the divisor is 6.3333,
// which gives u′ = 0.2105 and v′ = 0.4737.
QPointF in_space(const colour::Xy& xy, DiagramSpace space)
{
    if (space == DiagramSpace::xy1931)
        return {xy.x, xy.y};
    const double d = -2.0 * xy.x + 12.0 * xy.y + 3.0;
    return {4.0 * xy.x / d, 9.0 * xy.y / d};
}

std::vector<QPointF> spectral_locus(DiagramSpace space)
{
    std::vector<QPointF> points;
    // Beyond 700 nm the locus folds back on itself; its red end is reached there.
    for (std::size_t i = 0; i < colour::cie::GRID_SIZE; ++i) {
        // Wavelengths come from the grid index, the same index monochromatic_xy takes, so the cut
        // at 700 nm and the point always refer to the same entry.
        const double nm = colour::cie::FIRST_NM + colour::cie::STEP_NM * static_cast<double>(i);
        if (nm > 700.0)
            break;
        points.push_back(in_space(colour::monochromatic_xy(i), space));
    }
    points.push_back(points.front()); // the purple line
    return points;
}

std::vector<QPointF> planckian_locus(DiagramSpace space)
{
    std::vector<QPointF> points;
    // Steps of 5 % rather than a fixed width, because the colour changes quickly at low
    // temperatures and hardly at all at high ones: 50 K at the start, over 1000 K near the end.
    // That makes 66 points, the last near 23,840 K.
    for (double kelvin = 1000.0; kelvin <= 25000.0; kelvin *= 1.05)
        points.push_back(in_space(colour::planck_xy(kelvin), space));
    return points;
}

AxisScale axis_scale(double largest)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // log10 would fail on all of them.
    if (!(largest > 0) || !std::isfinite(largest))
        return {1.0, 0.2};
    // The power of ten at or below the value. For 23 it is 10, the factors 1 and 2 are too small,
    // and 2.5 gives a top of 25 with a step of 5. For 7.3 only the factor 10 is enough: top 10,
    // step 2.
    const double power = std::pow(10.0, std::floor(std::log10(largest)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The tiny allowance keeps a value that rounding has put just above a round number from
        // being pushed to the next larger top.
        if (factor * power >= largest * (1 - 1e-12))
            return {factor * power, factor * power / 5.0};
    }
    return {10.0 * power, 2.0 * power};
}

void paint_spectrum(QPainter& painter, const QRectF& area, const std::vector<double>& values, const QString& title,
                    const QString& unit, records::Language language)
{
    const QRectF body = titled(painter, area, title);
    // Starting from zero and skipping non-finite values means an empty or wholly negative spectrum
    // gets the default axis of 0 to 1.
    double largest = 0;
    for (const double v : values)
        if (std::isfinite(v))
            largest = std::max(largest, v);
    const AxisScale scale = axis_scale(largest);
    // The left margin of 46 holds the value labels and the upright unit, the bottom margin of 22
    // the wavelength labels and the axis name under them.
    const Plot plot{body.adjusted(46, 4, -6, -22), 400.0, 700.0, 0.0, scale.top};
    paint_grid(painter, plot, 50.0, scale.step, 0, decimals_for_step(scale.step));

    painter.setFont(font_of(7));
    painter.setPen(AXIS_COLOUR);
    painter.drawText(QRectF(plot.frame.left(), plot.frame.bottom() + 10, plot.frame.width(), 10), Qt::AlignHCenter,
                     report_text(&records::Texts::report_wavelength, language));
    // The unit is drawn around a moved origin, turned to read upwards. The restore below is
    // needed, or the curve would be drawn in the turned coordinates.
    painter.save();
    painter.translate(body.left() + 4, plot.frame.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.frame.height() / 2, -4, plot.frame.height(), 10), Qt::AlignCenter,
                     unit.isEmpty() ? report_text(&records::Texts::report_relative, language) : unit);
    painter.restore();

    QPainterPath curve;
    QPainterPath fill;
    for (std::size_t j = 0; j < values.size(); ++j) {
        // A non-finite value is drawn as zero and a negative one is raised to zero, so the curve
        // stays in the frame and the path gets no invalid points.
        const double v = std::isfinite(values[j]) ? std::clamp(values[j], 0.0, scale.top) : 0.0;
        // Values sit 10 nm apart from 400 nm, so the 31 values of a record end exactly at the
        // right edge, 700 nm.
        const QPointF p = plot.at(400.0 + 10.0 * static_cast<double>(j), v);
        if (j == 0) {
            curve.moveTo(p);
            // The fill begins on the base line below the first point; the curve begins at the
            // point itself, so its outline has no vertical edge.
            fill.moveTo(plot.at(400.0, 0.0));
        }
        curve.lineTo(p);
        fill.lineTo(p);
    }
    if (!values.empty()) {
        // Drops to the base line at 700 nm whatever the number of values, so the filled shape has
        // a straight right side only with a full set of 31.
        fill.lineTo(plot.at(700.0, 0.0));
        fill.closeSubpath();
        // The gradient spans the frame, so a stop is a share of 400 to 700 nm: 0.5 is 550 nm,
        // green. The alpha of 70 lets the grid show through.
        QLinearGradient rainbow(plot.frame.left(), 0, plot.frame.right(), 0);
        rainbow.setColorAt(0.0, QColor(130, 80, 200, 70));
        rainbow.setColorAt(0.3, QColor(40, 120, 230, 70));
        rainbow.setColorAt(0.5, QColor(40, 190, 80, 70));
        rainbow.setColorAt(0.65, QColor(230, 220, 40, 70));
        rainbow.setColorAt(0.8, QColor(245, 140, 30, 70));
        rainbow.setColorAt(1.0, QColor(220, 40, 30, 70));
        painter.setPen(Qt::NoPen);
        painter.setBrush(rainbow);
        painter.drawPath(fill);
        // The curve is an open path, and drawPath would fill it too if the gradient brush were
        // still set. It comes after the fill so that the line lies on top.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(CURVE_COLOUR, 1.2));
        painter.drawPath(curve);
    }
}

void paint_diagram(QPainter& painter, const QRectF& area, DiagramSpace space, std::optional<colour::Xy> point,
                   records::Language language)
{
    const bool xy = space == DiagramSpace::xy1931;
    const QRectF body = titled(painter, area, report_text(xy ? &records::Texts::report_xy_diagram : &records::Texts::report_uv_diagram, language));
    const double x1 = xy ? 0.8 : 0.7;
    const double y1 = xy ? 0.9 : 0.6;
    // Equal scales on both axes, so the diagram keeps its true shape.
    QRectF frame = body.adjusted(30, 10, -16, -14);
    // The tighter direction sets the scale. A frame of 203.5 by 190 in the x, y diagram allows 254
    // units across and 211 upwards, so 211 is used and the frame shrinks to about 169 by 190,
    // keeping its top left corner.
    const double unit = std::min(frame.width() / x1, frame.height() / y1);
    frame.setSize(QSizeF(unit * x1, unit * y1));
    const Plot plot{frame, 0.0, x1, 0.0, y1};
    paint_grid(painter, plot, 0.1, 0.1, 1, 1);

    painter.setFont(font_of(7, true));
    painter.setPen(AXIS_COLOUR);
    // Axis names outside the frame, clear of the locus.
    painter.drawText(QRectF(frame.right() + 2, frame.bottom() - 5, 14, 10), Qt::AlignLeft, xy ? "x" : "u′");
    painter.drawText(QRectF(frame.left() - 30, frame.top() - 14, 28, 10), Qt::AlignRight, xy ? "y" : "v′");

    QPolygonF locus;
    for (const QPointF& p : spectral_locus(space))
        locus << plot.at(p.x(), p.y());
    // The locus is filled, so it must come before the Planckian curve and the measured point,
    // which it would otherwise cover.
    painter.setPen(QPen(LOCUS_COLOUR, 0.9));
    painter.setBrush(QColor(245, 245, 250));
    painter.drawPolygon(locus);

    QPolygonF planck;
    for (const QPointF& p : planckian_locus(space))
        planck << plot.at(p.x(), p.y());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PLANCK_COLOUR, 1.0));
    painter.drawPolyline(planck);
    painter.setFont(font_of(6.5));
    // The label's place is given in data coordinates, one for each diagram, so it moves with the
    // frame when the area changes size.
    const QPointF label = plot.at(xy ? 0.45 : 0.30, xy ? 0.30 : 0.44);
    painter.drawText(QRectF(label.x(), label.y(), 90, 9), Qt::AlignLeft, report_text(&records::Texts::report_planckian, language));

    // Without a point the diagram is still drawn, just with no cross. The numbers beside the cross
    // are in the diagram's own coordinates, not always x and y.
    if (point) {
        const QPointF p = in_space(*point, space);
        const QPointF at = plot.at(p.x(), p.y());
        painter.setPen(QPen(Qt::black, 1.2));
        painter.drawLine(at + QPointF(-4, 0), at + QPointF(4, 0));
        painter.drawLine(at + QPointF(0, -4), at + QPointF(0, 4));
        painter.setFont(font_of(7));
        painter.drawText(QRectF(at.x() + 5, at.y() - 12, 90, 10), Qt::AlignLeft,
                         number(p.x(), 4) + ", " + number(p.y(), 4));
    }
}

void paint_rendering(QPainter& painter, const QRectF& area, const std::optional<colour::ColourRendering>& rendering,
                     records::Language language)
{
    const QRectF body = titled(painter, area, report_text(&records::Texts::report_rendering, language));
    if (!rendering) {
        painter.setFont(font_of(8));
        painter.setPen(AXIS_COLOUR);
        painter.drawText(body, Qt::AlignCenter, report_text(&records::Texts::report_no_rendering, language));
        return;
    }
    // Sixteen bars: R1..R14, a gap, Ra; from -20 (R9 of poor light goes far below zero) to 100.
    constexpr double LOW = -20.0;
    constexpr double HIGH = 100.0;
    // Each bar owns a slot one unit wide. Slot 14 stays empty to set Ra, in slot 15, apart from
    // the samples.
    const Plot plot{body.adjusted(22, 10, -4, -14), 0.0, 16.0, LOW, HIGH};
    paint_grid(painter, plot, 0.0, 20.0, 0, 0);
    const auto bar = [&](double slot, double value, const QString& label, const QColor& colour) {
        // Only the bar is clamped, not the printed number: a value of -45 is drawn down to -20 but
        // still reads -45.
        const double shown = std::clamp(value, LOW, HIGH);
        // Bars grow from the zero line either way: 96 spans 0 to 96, and -12 spans -12 to 0.
        // Taking the larger value as the top keeps the rectangle's height from going negative.
        const QPointF top = plot.at(slot + 0.15, std::max(shown, 0.0));
        const QPointF bottom = plot.at(slot + 0.85, std::min(shown, 0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(QRectF(top, bottom));
        painter.setPen(Qt::black);
        painter.setFont(font_of(5.5));
        const QPointF base = plot.at(slot, LOW);
        painter.drawText(QRectF(base.x(), base.y() + 1, plot.at(slot + 1, LOW).x() - base.x(), 8), Qt::AlignHCenter,
                         label);
        // The number stands above the tip of a positive bar, but above the zero line for a
        // negative one, where it stays clear of the bar.
        const QPointF tip = plot.at(slot, shown >= 0 ? shown : 0.0);
        painter.drawText(QRectF(tip.x() - 4, tip.y() - 8, plot.at(slot + 1, 0).x() - tip.x() + 8, 7),
                         Qt::AlignHCenter, number(value, 0));
    };
    // The test colour samples' own hues, roughly, so that a reader finds R9 (red) at a glance.
    static const QColor SAMPLE_COLOURS[14] = {
        {200, 140, 140}, {190, 170, 100}, {150, 180, 90}, {100, 170, 110}, {100, 170, 180}, {110, 140, 200},
        {160, 130, 200}, {200, 130, 180}, {210, 40, 40},  {230, 210, 50},  {40, 140, 80},  {40, 70, 170},
        {230, 190, 160}, {90, 110, 60}};
    for (int i = 0; i < 14; ++i)
        bar(i, rendering->special[static_cast<std::size_t>(i)], "R" + QString::number(i + 1), SAMPLE_COLOURS[i]);
    bar(15, rendering->ra, "Ra", QColor(60, 60, 60));
}

} // namespace vx::report
