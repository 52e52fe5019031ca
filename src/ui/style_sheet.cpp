#include "ui/style_sheet.h"

#include "config/tables.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace vx::ui {
namespace {

QString to_qstring(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

} // namespace

QString original_style(const std::filesystem::path& resource_dir)
{
    QFile sheet(to_qstring(resource_dir / "ui" / "psblue.css"));
    if (!sheet.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The decoder drops a byte-order mark at the start of the text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(sheet.readAll());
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
