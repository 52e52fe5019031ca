/*
 * Edits two remembered values, the library's place and whether reads are kept, both held in
 * QSettings. The constructor fills the fields, and accept tries the place before it writes
 * anything, so cancelling or a failed try leaves the settings as they were. Moving to the new
 * place is left to whoever listens for the accepted signal.
 */
#include "ui/library_settings.h"

#include "library/library.h"
#include "library/library_error.h"
#include "library/library_location.h"
#include "ui/dialogs.h"
#include "ui/library_keeper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace vx::ui {

LibrarySettings::LibrarySettings(Language language, const QString& problem, QWidget* parent)
    : QDialog(parent), _language(language)
{
    setWindowTitle(qtext(&Texts::library_settings_title, language));
    auto* layout = new QVBoxLayout(this);
    _problem = new QLabel(problem, this);
    _problem->setWordWrap(true);
    _problem->setVisible(!problem.isEmpty());
    layout->addWidget(_problem);
    layout->addWidget(new QLabel(qtext(&Texts::library_location_label, language), this));
    _location = new QLineEdit(QSettings().value(QStringLiteral("library/location")).toString(), this);
    // The default place is shown as a hint and not as text, so an untouched empty field still
    // counts as no choice.
    _location->setPlaceholderText(qtext(&Texts::library_location_hint, language).arg(default_library_location()));
    _location->setMinimumWidth(480);
    layout->addWidget(_location);
    _keep = new QCheckBox(qtext(&Texts::library_keep_reads, language), this);
    _keep->setChecked(keeps_reads_in_library());
    layout->addWidget(_keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(qtext(&Texts::library_settings_ok, language));
    buttons->button(QDialogButtonBox::Cancel)->setText(qtext(&Texts::cancel, language));
    connect(buttons, &QDialogButtonBox::accepted, this, &LibrarySettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LibrarySettings::reject);
    layout->addWidget(buttons);
}

void LibrarySettings::accept()
{
    const QString chosen = _location->text().trimmed();
    try {
        // Opening is the whole test: `opened` is gone again at the end of the try block, before
        // the settings change.
        library::Library opened(library::parse_location(chosen.isEmpty() ? default_library_location() : chosen));
    } catch (const library::LibraryError& error) {
        msg(this, _language, QString::fromStdString(error.text(_language)));
        return;
    }
    QSettings settings;
    // An empty field, or one of spaces alone, removes the key, so the default's path is never
    // written as a choice.
    if (chosen.isEmpty())
        settings.remove(QStringLiteral("library/location"));
    else
        settings.setValue(QStringLiteral("library/location"), chosen);
    settings.setValue(QStringLiteral("library/keep_reads"), _keep->isChecked());
    // Comes last because it emits accepted, and a listener must already find the new settings.
    QDialog::accept();
}

} // namespace vx::ui
