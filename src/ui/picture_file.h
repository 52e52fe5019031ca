#pragma once
// Saves what a widget paints (the spectrum chart, the chromaticity diagram) as a picture: SVG
// drawn by Qt's SVG generator for a name ending in ".svg", PNG for any other name.
#include <QByteArray>
#include <QString>

class QWidget;

namespace vx::ui {

// The picture's bytes, painted on white at the widget's current size.
QByteArray png_picture(QWidget& widget);
QByteArray svg_picture(QWidget& widget, const QString& title);

// The name to save under: `path` as typed when it ends in ".png" or ".svg" (any case), else with
// the suffix of the kind chosen in the dialog's filter ("SVG (*.svg)" gives ".svg", anything
// else ".png"), so the bytes always match the name.
QString picture_path(const QString& path, const QString& selected_filter);

// Writes the picture to `path` through a temporary file, so an existing file is replaced only by
// a complete one. Throws (std::runtime_error kinds) on any failure, leaving `path` as it was.
void save_picture(QWidget& widget, const QString& path);

} // namespace vx::ui
