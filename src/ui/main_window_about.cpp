// The About box: what this program is, what it runs on, and where it reads its configuration.
#include "ui/main_window.h"

#include "config/tables.h"
#include "ui/records_page.h"
#include "ui/remembered_choices.h"

#include <QMessageBox>

namespace vx::ui {

void MainWindow::show_about()
{
    const Language language = _page->language();
    const QString tables = QString::fromStdU16String(config::resource_dir().u16string());
    const QString text = qtext(&Texts::about_text, language)
                             .arg(QStringLiteral(VX_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
                                  _hid_library.isEmpty() ? QStringLiteral("-") : _hid_library, tables.toHtmlEscaped(),
                                  remembered_choices_file().toHtmlEscaped()) +
                         QStringLiteral("<p>%1</p>").arg(qtext(&Texts::figure_method, language).toHtmlEscaped());
    QMessageBox::about(this, qtext(&Texts::about_title, language), text);
}

} // namespace vx::ui
