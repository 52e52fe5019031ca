// The spectral-data button's dialog.
#include "ui/records_page.h"

#include "ui/remembered_choices.h"
#include "ui/spectrum_dialog.h"

#include <QPointer>

namespace vx::ui {

void RecordsPage::open_spectrum()
{
    if (!_meter.ready() || !_meter.meter())
        return;
    // A new dialog for every opening, deleted when it closes, so none piles up under the page.
    // Held through QPointer: should the page go away while the dialog runs, its children go too.
    QPointer<SpectrumDialog> dialog =
        new SpectrumDialog(_meter, *_meter.meter(), _units, _language, this);
    dialog->set_clock(_now);
    if (const QSize size = remembered_spectral_size(); size.isValid())
        dialog->resize(size); // as the user left it; the first time, the dialog's own size
    dialog->exec();
    if (dialog)
        remember_spectral_size(dialog->size());
    delete dialog.data();
}

} // namespace vx::ui
