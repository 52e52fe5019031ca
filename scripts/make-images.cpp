// Draws every image the program ships: the style sheet's indicators and arrows (resources/ui/psblack),
// the status LEDs and the application icon (resources/image). The images are committed; run this only
// to change them (scripts/make-images.sh builds and runs it, then packs the icon sizes into the .ico).
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// The palette of the blue style sheet.
const QColor BLUE(0x1f, 0x6f, 0xd6);
const QColor BLUE_DARK(0x15, 0x52, 0xa6);
const QColor BORDER(0x8f, 0xb1, 0xdc);
const QColor FIELD(0xff, 0xff, 0xff);
const QColor DISABLED_BORDER(0xbf, 0xc9, 0xd6);
const QColor DISABLED_FILL(0xe9, 0xed, 0xf2);
const QColor DISABLED_MARK(0xa3, 0xae, 0xbc);

using Painting = std::function<void(QPainter&, double size)>;

bool save(const QString& path, int width, int height, const Painting& paint)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, width);
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---- check boxes and radio buttons -------------------------------------------------------------

enum class Mark { None, Check, Partial };

Painting checkbox(Mark mark, bool enabled)
{
    return [=](QPainter& p, double s) {
        const QRectF box(1.5, 1.5, s - 3, s - 3);
        const bool filled = mark != Mark::None;
        p.setPen(QPen(enabled ? (filled ? BLUE_DARK : BORDER) : DISABLED_BORDER, 1.2));
        if (!enabled) {
            p.setBrush(DISABLED_FILL);
        } else if (filled) {
            QLinearGradient fill(box.topLeft(), box.bottomLeft());
            fill.setColorAt(0, BLUE.lighter(115));
            fill.setColorAt(1, BLUE);
            p.setBrush(fill);
        } else {
            p.setBrush(FIELD);
        }
        p.drawRoundedRect(box, 3, 3);
        const QColor ink = enabled ? QColor(Qt::white) : DISABLED_MARK;
        p.setPen(QPen(ink, s / 8.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (mark == Mark::Check) {
            QPainterPath tick;
            tick.moveTo(s * 0.26, s * 0.52);
            tick.lineTo(s * 0.43, s * 0.69);
            tick.lineTo(s * 0.75, s * 0.33);
            p.drawPath(tick);
        } else if (mark == Mark::Partial) {
            p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
        }
    };
}

Painting radio(bool checked, bool enabled)
{
    return [=](QPainter& p, double s) {
        const QRectF ring(1.5, 1.5, s - 3, s - 3);
        p.setPen(QPen(enabled ? (checked ? BLUE_DARK : BORDER) : DISABLED_BORDER, 1.2));
        p.setBrush(enabled ? FIELD : DISABLED_FILL);
        p.drawEllipse(ring);
        if (checked) {
            const double r = s * 0.22;
            QRadialGradient dot(QPointF(s / 2 - r / 3, s / 2 - r / 3), r * 1.4);
            dot.setColorAt(0, enabled ? BLUE.lighter(130) : DISABLED_MARK.lighter(110));
            dot.setColorAt(1, enabled ? BLUE_DARK : DISABLED_MARK);
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(QPointF(s / 2, s / 2), r, r);
        }
    };
}

// ---- arrows ------------------------------------------------------------------------------------

// A filled chevron pointing up, rotated by `degrees` clockwise.
Painting arrow(double degrees, QColor colour)
{
    return [=](QPainter& p, double s) {
        p.translate(s / 2, s / 2);
        p.rotate(degrees);
        QPolygonF head;
        head << QPointF(-s * 0.30, s * 0.14) << QPointF(0, -s * 0.18) << QPointF(s * 0.30, s * 0.14);
        p.setPen(QPen(colour, s / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(head);
    };
}

// A tree branch marker: a small solid triangle, right (closed) or down (open).
Painting branch(bool open)
{
    return [=](QPainter& p, double s) {
        p.translate(s / 2, s / 2);
        p.rotate(open ? 90 : 0);
        QPolygonF tri;
        tri << QPointF(-s * 0.14, -s * 0.24) << QPointF(s * 0.20, 0) << QPointF(-s * 0.14, s * 0.24);
        p.setPen(Qt::NoPen);
        p.setBrush(BLUE_DARK);
        p.drawPolygon(tri);
    };
}

// ---- status LEDs -------------------------------------------------------------------------------

Painting led(bool on)
{
    return [=](QPainter& p, double s) {
        const QPointF centre(s / 2, s / 2);
        const double r = s * 0.34;
        if (on) { // a soft glow around the lit lamp
            QRadialGradient glow(centre, s / 2);
            glow.setColorAt(0.55, QColor(0x3d, 0xe0, 0x5a, 150));
            glow.setColorAt(1.0, QColor(0x3d, 0xe0, 0x5a, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(centre, s / 2, s / 2);
        }
        // bezel
        QLinearGradient bezel(QPointF(0, centre.y() - r - 1.5), QPointF(0, centre.y() + r + 1.5));
        bezel.setColorAt(0, QColor(0x9a, 0xa3, 0xad));
        bezel.setColorAt(1, QColor(0x4b, 0x53, 0x5c));
        p.setPen(Qt::NoPen);
        p.setBrush(bezel);
        p.drawEllipse(centre, r + 1.5, r + 1.5);
        // lens
        QRadialGradient lens(centre + QPointF(-r * 0.25, -r * 0.3), r * 1.3);
        if (on) {
            lens.setColorAt(0, QColor(0xc8, 0xff, 0xc4));
            lens.setColorAt(0.45, QColor(0x3c, 0xdc, 0x4e));
            lens.setColorAt(1, QColor(0x12, 0x8a, 0x2a));
        } else {
            lens.setColorAt(0, QColor(0xd5, 0xd9, 0xde));
            lens.setColorAt(0.5, QColor(0x98, 0x9f, 0xa8));
            lens.setColorAt(1, QColor(0x66, 0x6d, 0x76));
        }
        p.setBrush(lens);
        p.drawEllipse(centre, r, r);
        // highlight
        QRadialGradient shine(centre + QPointF(-r * 0.3, -r * 0.45), r * 0.55);
        shine.setColorAt(0, QColor(255, 255, 255, on ? 220 : 170));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        p.drawEllipse(centre + QPointF(-r * 0.3, -r * 0.45), r * 0.55, r * 0.4);
    };
}

// ---- application icon --------------------------------------------------------------------------

// A blue tile holding a spectrum gauge with a needle: a meter that measures light.
void app_icon(QPainter& p, double s)
{
    const double corner = s * 0.2;
    const QRectF tile(0, 0, s, s);
    QLinearGradient back(tile.topLeft(), tile.bottomRight());
    back.setColorAt(0, QColor(0x2d, 0x8c, 0xf0));
    back.setColorAt(1, QColor(0x0c, 0x3a, 0x8a));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(tile, corner, corner);

    // The gauge: a thick arc coloured from violet (left) to red (right), as the spectrum runs.
    const QPointF pivot(s * 0.5, s * 0.66);
    const double radius = s * 0.34;
    const double thickness = s * 0.13;
    // Coloured in short segments, violet at 180 degrees round to red at 0.
    const int steps = 90;
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / steps;
        const double hue = 0.75 - 0.75 * t; // violet -> red
        QColor c = QColor::fromHsvF(static_cast<float>(hue), 0.85f, 0.98f);
        p.setPen(QPen(c, thickness, Qt::SolidLine, Qt::FlatCap));
        const QRectF bounds(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius);
        const int start = int(std::round((180.0 - 180.0 * t) * 16));
        p.drawArc(bounds, start, -int(std::ceil(180.0 * 16 / steps)) - 2);
    }
    // rounded ends of the arc
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsvF(0.75f, 0.85f, 0.98f));
    p.drawEllipse(QPointF(pivot.x() - radius, pivot.y()), thickness / 2, thickness / 2);
    p.setBrush(QColor::fromHsvF(0.0f, 0.85f, 0.98f));
    p.drawEllipse(QPointF(pivot.x() + radius, pivot.y()), thickness / 2, thickness / 2);

    // ticks inside the arc
    if (s >= 32) {
        p.setPen(QPen(QColor(255, 255, 255, 200), std::max(1.0, s / 90), Qt::SolidLine, Qt::RoundCap));
        for (int i = 1; i < 8; ++i) {
            const double a = std::numbers::pi * i / 8;
            const QPointF dir(-std::cos(a), -std::sin(a));
            const double inner = radius - thickness * 0.5 - s * 0.07;
            const double outer = radius - thickness * 0.5 - s * 0.025;
            p.drawLine(pivot + dir * inner, pivot + dir * outer);
        }
    }

    // needle, pointing into the green-yellow part
    const double angle = std::numbers::pi * 0.62;
    const QPointF tip = pivot + QPointF(-std::cos(angle), -std::sin(angle)) * (radius - thickness * 0.2);
    p.setPen(QPen(Qt::white, std::max(1.5, s * 0.045), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot, tip);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(pivot, s * 0.07, s * 0.07);
    p.setBrush(QColor(0x0c, 0x3a, 0x8a));
    p.drawEllipse(pivot, s * 0.03, s * 0.03);

    // a base line under the gauge, like the meter's display edge
    if (s >= 24) {
        p.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, s * 0.025), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.2, s * 0.83), QPointF(s * 0.8, s * 0.83));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-images <resources dir> [<icon sizes dir>]\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    const QString ui = resources.filePath("ui/psblack/");
    const QString image = resources.filePath("image/");
    const QString icons = argc > 2 ? QString::fromLocal8Bit(argv[2]) + '/' : image;
    QDir().mkpath(ui);
    QDir().mkpath(image);
    QDir().mkpath(icons);

    const int box = 18; // fits the 12 pt interface font
    const int arrow_size = 12;
    bool ok = true;
    ok &= save(ui + "checkbox_unchecked.png", box, box, checkbox(Mark::None, true));
    ok &= save(ui + "checkbox_checked.png", box, box, checkbox(Mark::Check, true));
    ok &= save(ui + "checkbox_parcial.png", box, box, checkbox(Mark::Partial, true));
    ok &= save(ui + "checkbox_unchecked_disable.png", box, box, checkbox(Mark::None, false));
    ok &= save(ui + "checkbox_checked_disable.png", box, box, checkbox(Mark::Check, false));
    ok &= save(ui + "checkbox_parcial_disable.png", box, box, checkbox(Mark::Partial, false));
    ok &= save(ui + "radiobutton_unchecked.png", box, box, radio(false, true));
    ok &= save(ui + "radiobutton_checked.png", box, box, radio(true, true));
    ok &= save(ui + "radiobutton_unchecked_disable.png", box, box, radio(false, false));
    ok &= save(ui + "radiobutton_checked_disable.png", box, box, radio(true, false));
    ok &= save(ui + "add_top.png", arrow_size, arrow_size, arrow(0, BLUE_DARK));
    ok &= save(ui + "add_right.png", arrow_size, arrow_size, arrow(90, BLUE_DARK));
    ok &= save(ui + "add_bottom.png", arrow_size, arrow_size, arrow(180, BLUE_DARK));
    ok &= save(ui + "add_left.png", arrow_size, arrow_size, arrow(270, BLUE_DARK));
    ok &= save(ui + "add_top_disable.png", arrow_size, arrow_size, arrow(0, DISABLED_MARK));
    ok &= save(ui + "add_bottom_disable.png", arrow_size, arrow_size, arrow(180, DISABLED_MARK));
    ok &= save(ui + "calendar_prevmonth.png", 16, 16, arrow(270, Qt::white));
    ok &= save(ui + "calendar_nextmonth.png", 16, 16, arrow(90, Qt::white));
    ok &= save(ui + "branch_close.png", 12, 12, branch(false));
    ok &= save(ui + "branch_open.png", 12, 12, branch(true));

    ok &= save(image + "led_on.png", 24, 24, led(true));
    ok &= save(image + "led_off.png", 24, 24, led(false));
    ok &= save(image + "app_icon.png", 256, 256, app_icon);
    for (int size : {16, 24, 32, 48, 64, 256})
        ok &= save(icons + QStringLiteral("app_icon_%1.png").arg(size), size, size, app_icon);
    return ok ? 0 : 1;
}
