#include "ui/picture_file.h"

#include "xls/replace_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

#include <filesystem>
#include <span>
#include <stdexcept>

namespace vx::ui {

QByteArray png_picture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("the picture could not be encoded as PNG");
    return bytes;
}

QByteArray svg_picture(QWidget& widget, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(widget.size());
    generator.setViewBox(QRect(QPoint(0, 0), widget.size()));
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        throw std::runtime_error("the picture could not be drawn as SVG");
    painter.fillRect(QRect(QPoint(0, 0), widget.size()), Qt::white);
    widget.render(&painter);
    painter.end();
    return bytes;
}

QString picture_path(const QString& path, const QString& selected_filter)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const char* kind : {"png", "svg"})
        if (suffix.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return path;
    return path + (selected_filter.contains(QLatin1String("*.svg"), Qt::CaseInsensitive) ? QStringLiteral(".svg")
                                                                                         : QStringLiteral(".png"));
}

void save_picture(QWidget& widget, const QString& path)
{
    const bool svg = QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = svg ? svg_picture(widget, widget.windowTitle()) : png_picture(widget);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size()));
    xls::replace_file(std::filesystem::path(path.toStdU16String()), [&](xls::OutputFile& file) { file.write(data); });
}

} // namespace vx::ui
