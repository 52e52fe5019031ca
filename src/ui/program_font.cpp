#include "ui/program_font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace vx::ui {

QFont program_font()
{
    const QString wanted = QStringLiteral("Microsoft YaHei");
    constexpr int POINT_SIZE = 12;
    QFont font(wanted, POINT_SIZE);
    if (QFontDatabase::hasFamily(wanted))
        return font;
    const QString substitute = QFontInfo(font).family();
    return substitute.isEmpty() ? font : QFont(substitute, POINT_SIZE);
}

} // namespace vx::ui
