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
    const QString code = QSettings().value(LANGUAGE_KEY).toString();
    if (code == QLatin1String("en"))
        return Language::English;
    if (code == QLatin1String("zh"))
        return Language::Chinese;
    return std::nullopt; // never chosen, or a value written by hand that means nothing here
}

void remember_language(Language language)
{
    QSettings().setValue(LANGUAGE_KEY, language == Language::Chinese ? QStringLiteral("zh") : QStringLiteral("en"));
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
