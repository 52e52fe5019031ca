// The About box: what this program is, what it runs on, and where it reads its configuration.
#include "ui/main_window.h"

#include "config/tables.h"
#include "ui/records_page.h"
#include "ui/remembered_choices.h"

#include <QMessageBox>

namespace vx::ui {

void MainWindow::show_about()
{
    const bool zh = _page->language() == Language::Chinese;
    const QString tables = QString::fromStdU16String(config::resource_dir().u16string());
    const QString text =
        (zh ? QStringLiteral("<h3>Vantrollix %1</h3>"
                             "<p>手持照度计与光谱计的记录读取、导出和光谱查看程序。</p>"
                             "<p>Qt %2（运行时 %3）<br>HID 库：%4</p>"
                             "<p>许可证：本程序的许可证由发行方规定；所用的 Qt 以 LGPL-3.0、hidapi 以 BSD-3-Clause 许可证发布。</p>"
                             "<p>配置表读取自：%5<br>已记住的选择保存在：%6</p>")
            : QStringLiteral("<h3>Vantrollix %1</h3>"
                             "<p>Reads, exports and shows the records and spectra of the handheld light meters.</p>"
                             "<p>Qt %2 (running %3)<br>HID library: %4</p>"
                             "<p>Licence: the program's licence is set by its publisher; it uses Qt under the LGPL-3.0 and hidapi under the BSD-3-Clause licence.</p>"
                             "<p>Tables read from: %5<br>Remembered choices kept in: %6</p>"))
            .arg(QStringLiteral(VX_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
                 _hid_library.isEmpty() ? QStringLiteral("-") : _hid_library, tables.toHtmlEscaped(),
                 remembered_choices_file().toHtmlEscaped());
    QMessageBox::about(this, zh ? QStringLiteral("关于 Vantrollix") : QStringLiteral("About Vantrollix"), text);
}

} // namespace vx::ui
