#include "ui/program_look.h"

#include "ui/style_sheet.h"

#include <QApplication>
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

void apply_program_look(QApplication& app)
{
    QApplication::setFont(program_font());
    // Without its style sheet the program still works, in the toolkit's own look.
    app.setStyleSheet(original_style());
}

} // namespace vx::ui
