#include "cli/library_access.h"

#include "cli/cli_failure.h"
#include "library/library_error.h"
#include "library/library_location.h"

#include <QCoreApplication>

namespace vx::cli {
namespace {

// Qt loads its database drivers only inside an application object; the command line makes one
// when it first reaches the library.
void ensure_application()
{
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "vantrollix-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

} // namespace

void report_library_failure(const std::exception& failure, records::Language language)
{
    if (const auto* error = dynamic_cast<const library::LibraryError*>(&failure)) {
        throw CliFailure(EXIT_LIBRARY, error->text(language));
    }
    if (const auto* stop = dynamic_cast<const CliFailure*>(&failure)) {
        throw *stop;
    }
    throw CliFailure(EXIT_LIBRARY, failure_chain(failure));
}

std::unique_ptr<library::Library> open_library(const CliOptions& options, std::FILE* err)
{
    ensure_application();
    return with_library_failures(options, [&] {
        const QString where =
            options.library ? QString::fromStdString(*options.library) : library::default_library_path();
        library::LibraryOptions settings;
        settings.waiting = [err, language = options.language, quiet = options.quiet] {
            if (!quiet) {
                std::fprintf(err, "vantrollix-cli: %s\n",
                             std::string(records::text(&records::Texts::library_waiting, language)).c_str());
            }
        };
        return std::make_unique<library::Library>(library::parse_location(where), settings);
    });
}

library::StoreResult store_read(library::Library& library, const records::Identification& instrument,
                                const core::ReadResult& result)
{
    const library::MeterIdentity meter{instrument.identity.serial_number, instrument.identity.meter_number,
                                       instrument.family->ui_index, instrument.identity.firmware};
    return library.store(library::read_to_store(meter, result.mode, result.unit_numbers, result.records, result.names,
                                                 "vantrollix-cli", VX_VERSION));
}

} // namespace vx::cli
