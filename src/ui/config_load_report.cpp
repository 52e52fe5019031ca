#include "ui/config_load_report.h"

#include <QStringList>

namespace vx::ui {

std::optional<BilingualText> config_load_report(const std::vector<config::ConfigError>& errors)
{
    if (errors.empty()) {
        return std::nullopt;
    }
    QStringList cn_lines{QStringLiteral("以下配置文件无法读取，对应的表按空表使用：")};
    QStringList en_lines{QStringLiteral("These configuration files could not be loaded; their tables are empty:")};
    for (const auto& error : errors) {
        const QString file = QString::fromStdU16String(error.file().u16string());
        const QString reason = QString::fromStdString(error.reason());
        if (const auto line = error.line()) {
            cn_lines << QStringLiteral("%1 第%2行：%3").arg(file).arg(*line).arg(reason);
            en_lines << QStringLiteral("%1, line %2: %3").arg(file).arg(*line).arg(reason);
        } else {
            cn_lines << QStringLiteral("%1：%2").arg(file, reason);
            en_lines << QStringLiteral("%1: %2").arg(file, reason);
        }
    }
    return BilingualText{cn_lines.join(QLatin1Char('\n')), en_lines.join(QLatin1Char('\n'))};
}

} // namespace vx::ui
