#include "ui/config_load_report.h"

#include <QStringList>

namespace vx::ui {

std::optional<QString> config_load_report(const std::vector<config::ConfigError>& errors, Language language)
{
    if (errors.empty()) {
        return std::nullopt;
    }
    QStringList lines{qtext(&Texts::config_report, language)};
    for (const auto& error : errors) {
        const QString file = QString::fromStdU16String(error.file().u16string());
        const QString reason = QString::fromStdString(error.reason());
        if (const auto line = error.line()) {
            lines << qtext(&Texts::config_report_line, language).arg(file).arg(*line).arg(reason);
        } else {
            lines << qtext(&Texts::config_report_file, language).arg(file, reason);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vx::ui
