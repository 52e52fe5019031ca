#include "ui/remembered_choices.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vx::ui {
namespace {

const QString LANGUAGE_KEY = QStringLiteral("language");
const QString GEOMETRY_KEY = QStringLiteral("window/geometry");
const QString SPECTRAL_SIZE_KEY = QStringLiteral("spectral/size");
const QString EXPORT_FOLDER_KEY = QStringLiteral("export/folder");

} // namespace

std::optional<Language> remembered_language()
{
    // Nothing when never chosen, or for a value written by hand that means nothing here.
    return records::language_of_code(QSettings().value(LANGUAGE_KEY).toString().toStdString());
}

void remember_language(Language language)
{
    QSettings().setValue(LANGUAGE_KEY, qstring(records::language_row(language).code));
}

QByteArray remembered_window_geometry()
{
    return QSettings().value(GEOMETRY_KEY).toByteArray();
}

void remember_window_geometry(const QByteArray& geometry)
{
    QSettings().setValue(GEOMETRY_KEY, geometry);
}

QSize remembered_spectral_size()
{
    return QSettings().value(SPECTRAL_SIZE_KEY).toSize();
}

void remember_spectral_size(const QSize& size)
{
    QSettings().setValue(SPECTRAL_SIZE_KEY, size);
}

QString export_folder()
{
    const QString kept = QSettings().value(EXPORT_FOLDER_KEY).toString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void remember_export_folder(const QString& file)
{
    QSettings().setValue(EXPORT_FOLDER_KEY, QFileInfo(file).absolutePath());
}

QString remembered_choices_file()
{
    return QSettings().fileName();
}

} // namespace vx::ui
