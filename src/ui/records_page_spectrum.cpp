// The spectral-data button's dialog.
#include "ui/records_page.h"

#include "ui/spectrum_dialog.h"

#include <QPointer>

namespace vx::ui {

void RecordsPage::open_spectrum()
{
    if (!_connected() || _ui_index == 0)
        return;
    // A new dialog for every opening, deleted when it closes, so none piles up under the page.
    // Held through QPointer: should the page go away while the dialog runs, its children go too.
    QPointer<SpectrumDialog> dialog =
        new SpectrumDialog(_device, _connected, _ui_index, _mode, _unit_numbers, _units, _chinese, this);
    dialog->set_clock(_now);
    dialog->exec();
    delete dialog.data();
}

} // namespace vx::ui
