#include "ui/remembered_choices.h"

#include "config/table_file.h"
#include "config/tables.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace vx::ui {
namespace {

const QString LANGUAGE_KEY = QStringLiteral("language");
const QString GEOMETRY_KEY = QStringLiteral("window/geometry");
const QString SPECTRAL_SIZE_KEY = QStringLiteral("spectral/size");
const QString EXPORT_FOLDER_KEY = QStringLiteral("export/folder");

// The user's file of choices, where QSettings keeps them for the organization and program.
QString choices_path()
{
#ifdef _WIN32
    return QSettings().fileName();
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
#endif
}

// The choices, read like the program's tables: only when the file is missing or a regular file
// of sensible size. A pipe there would hold the start for ever and a device fill the memory;
// such a file is neither read nor written, and the program starts as the first time.
class Choices {
public:
    Choices()
    {
#ifdef _WIN32
        _settings = std::make_unique<QSettings>();
#else
        const QString path = choices_path();
        try {
            config::read_table_file(path.toStdString());
        } catch (const config::ConfigError&) {
            return;
        }
        // That one file alone: the organization-wide and system files are not read either.
        _settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
#endif
    }

    QVariant value(const QString& key) const { return _settings ? _settings->value(key) : QVariant(); }
    void set(const QString& key, const QVariant& value)
    {
        if (_settings)
            _settings->setValue(key, value);
    }

private:
    std::unique_ptr<QSettings> _settings;
};

// A remembered size as far as the screen has room for it: a size written by hand, or kept from
// a larger screen, never opens a window bigger than the screen.
QSize fitted_to_screen(const QSize& size)
{
    if (!size.isValid() || size.isEmpty())
        return {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? size.boundedTo(screen->availableSize()) : size;
}

} // namespace

std::optional<Language> remembered_language()
{
    // Nothing when never chosen, or for a value written by hand that means nothing here.
    return records::language_of_code(Choices().value(LANGUAGE_KEY).toString().toStdString());
}

void remember_language(Language language)
{
    Choices().set(LANGUAGE_KEY, qstring(records::language_row(language).code));
}

QByteArray remembered_window_geometry()
{
    return Choices().value(GEOMETRY_KEY).toByteArray();
}

void remember_window_geometry(const QByteArray& geometry)
{
    Choices().set(GEOMETRY_KEY, geometry);
}

QSize remembered_spectral_size()
{
    return fitted_to_screen(Choices().value(SPECTRAL_SIZE_KEY).toSize());
}

void remember_spectral_size(const QSize& size)
{
    Choices().set(SPECTRAL_SIZE_KEY, fitted_to_screen(size));
}

QSize fitted_window_size(const QSize& size)
{
    return fitted_to_screen(size);
}

QString export_folder()
{
    const QString kept = Choices().value(EXPORT_FOLDER_KEY).toString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void remember_export_folder(const QString& file)
{
    Choices().set(EXPORT_FOLDER_KEY, QFileInfo(file).absolutePath());
}

QString remembered_choices_file()
{
    return choices_path();
}

} // namespace vx::ui
