#include "ui/style_sheet.h"

#include "config/table_file.h"
#include "config/tables.h"

#include <QDir>
#include <QStringDecoder>

#include <optional>
#include <string>

namespace vx::ui {
namespace {

QString to_qstring(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

} // namespace

QString original_style(const std::filesystem::path& resource_dir)
{
    // Read like the tables: a pipe or a device at its name must neither hold the start nor fill
    // the memory. Such a sheet is left out, like a missing one.
    std::optional<std::string> bytes;
    try {
        bytes = config::read_table_file(resource_dir / "ui" / "psblue.css");
    } catch (const config::ConfigError&) {
        return {};
    }
    if (!bytes) {
        return {};
    }
    // The decoder drops a byte-order mark at the start of the text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())));
    // QDir keeps a drive letter in front (C:/...) and writes '/' on every platform.
    const QString images = QDir::cleanPath(QDir(to_qstring(resource_dir / "ui" / "psblack")).absolutePath());
    text.replace(QStringLiteral(":/qss/psblack"), images);
    return text;
}

QString original_style()
{
    return original_style(config::resource_dir());
}

} // namespace vx::ui
