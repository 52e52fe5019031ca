// The main window's door to the measurement library: a window of its own (Ctrl+Shift+L), made on
// first use and kept; the main window itself stays as it is.
#include "ui/main_window.h"

#include "library/library_error.h"
#include "ui/dialogs.h"
#include "ui/library_keeper.h"
#include "ui/library_settings.h"
#include "ui/library_window.h"
#include "ui/records_page.h"

namespace vx::ui {

void MainWindow::show_library()
{
    if (!_library_window) {
        try {
            _library_window = new LibraryWindow(library_location(), _meter, _page->units(), _page->probes(),
                                                _page->language(), this);
        } catch (const library::LibraryError& error) {
            // The page works without a library: only this window stays shut, and the settings
            // say why and offer another place.
            auto* settings =
                new LibrarySettings(_page->language(), QString::fromStdString(error.text(_page->language())), this);
            settings->setAttribute(Qt::WA_DeleteOnClose);
            connect(settings, &QDialog::accepted, this, &MainWindow::show_library);
            settings->open();
            return;
        }
    } else {
        _library_window->set_language(_page->language());
        _library_window->refresh();
    }
    _library_window->show();
    _library_window->raise();
    _library_window->activateWindow();
}

} // namespace vx::ui
