#include "ui/library_keeper.h"

#include "library/library.h"
#include "library/library_error.h"
#include "ui/dialogs.h"
#include "ui/records_page.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace vx::ui {
namespace {

// The box opens on the GUI thread from its event loop, over the page if it is still there.
void tell(const QPointer<RecordsPage>& page, const library::LibraryError& error)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [page, message = error.message(), detail = error.detail()] {
            if (page)
                msg(page, page->language(),
                    QString::fromStdString(library::LibraryError(message, detail).text(page->language())));
        },
        Qt::QueuedConnection);
}

} // namespace

QString default_library_location()
{
    // The program's own data folder: the window's is the one the command line uses too; the
    // demo, named differently, keeps its made-up reads apart.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/library.sqlite");
}

QString library_location()
{
    const QString chosen = QSettings().value(QStringLiteral("library/location")).toString();
    return chosen.isEmpty() ? default_library_location() : chosen;
}

bool keeps_reads_in_library()
{
    return QSettings().value(QStringLiteral("library/keep_reads"), true).toBool();
}

meter::MeterConnection::ReadKeeper library_keeper(RecordsPage* page)
{
    return [shown_over = QPointer<RecordsPage>(page)](const records::Identification& meter,
                                                      const core::ReadResult& result) {
        if (!keeps_reads_in_library() || !meter.family)
            return;
        const library::MeterIdentity identity{meter.identity.serial_number, meter.identity.meter_number,
                                              meter.family->ui_index, meter.identity.firmware};
        try {
            library::Library library(library::parse_location(library_location()));
            library.store(library::read_to_store(identity, result.mode, result.unit_numbers, result.records,
                                                 result.names, "vantrollix", VX_VERSION));
        } catch (const library::LibraryError& error) {
            tell(shown_over, error);
        } catch (const std::exception& error) {
            tell(shown_over, library::LibraryError(&records::Texts::library_write_failed, error.what()));
        }
    };
}

void keep_references(const std::vector<exchange::ReferenceSpectrum>& references, QWidget* parent,
                     records::Language language)
{
    if (!keeps_reads_in_library() || references.empty())
        return;
    std::vector<library::KeptReference> kept;
    for (const exchange::ReferenceSpectrum& reference : references)
        kept.push_back({0, reference.name, reference.values, {}});
    try {
        library::Library library(library::parse_location(library_location()));
        library.keep_references(kept);
    } catch (const library::LibraryError& error) {
        msg(parent, language, QString::fromStdString(error.text(language)));
    }
}

} // namespace vx::ui
