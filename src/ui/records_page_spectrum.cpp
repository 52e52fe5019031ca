// The spectral-data button's dialog.
#include "ui/records_page.h"

#include "ui/spectrum_dialog.h"

#include <QPointer>

namespace vx::ui {

void RecordsPage::open_spectrum()
{
    if (!_connected() || !_family)
        return;
    // A new dialog for every opening, deleted when it closes, so none piles up under the page.
    // Held through QPointer: should the page go away while the dialog runs, its children go too.
    QPointer<SpectrumDialog> dialog =
        new SpectrumDialog(_device, _connected, *_family, _mode, _unit_numbers, _units, _language, this);
    dialog->set_clock(_now);
    dialog->exec();
    delete dialog.data();
}

} // namespace vx::ui
