// vantrollix-cli download: the window's read (the same stages and failure texts), kept in the
// measurement library, then the file. Ctrl-C breaks the read off at the next block, or the
// writing at the next row, and no file is left: an existing file of that name stays as it was.
// A read that failed or was broken off stores nothing; a library that fails costs the file
// nothing (it is written all the same, and the exit status says the library failed).
#include "cli/command_context.h"
#include "cli/failure_report.h"
#include "cli/interrupt_watch.h"
#include "cli/library_access.h"
#include "cli/meter_connection.h"
#include "cli/progress_display.h"
#include "colour/figure_table.h"
#include "export/export_error.h"
#include "export/formats.h"
#include "records/identification.h"
#include "records/read.h"
#include "records/record_tables.h"
#include "records/texts.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace vx::cli {
namespace {

using Clock = std::chrono::steady_clock;

void refuse_without_spectrum(const records::FamilyProfile& family, int mode)
{
    const records::ModeProfile* profile = family.find_mode(mode);
    if (!profile || !profile->spectrum_slot) {
        throw CliFailure(EXIT_REFUSED, "this meter (family " + std::to_string(family.ui_index) + ", mode " +
                                           std::to_string(mode) + ") keeps no spectrum");
    }
}

// A file kind with a row limit (.xls) refuses a meter that holds more records than the file can,
// before any block is read: nothing is downloaded, stored or written.
void refuse_more_than_the_file_holds(meter::MeterConnection& meter, const CommandContext& context)
{
    const exports::ExportFormat& format = *context.options.format;
    if (format.max_rows == 0) {
        return;
    }
    std::uint32_t count = 0;
    try {
        count = meter.device().count();
    } catch (...) {
        report_read_failure(std::make_exception_ptr(core::ReadStageError("count", std::current_exception())),
                            context.options.language);
    }
    try {
        format.check_rows(count);
    } catch (const exports::ExportError& refusal) {
        throw CliFailure(EXIT_NOT_WRITTEN, context.options.output.string() + " was not written: " + refusal.what() +
                                               "; nothing was read from the meter");
    }
}

records::RecordSet read(meter::MeterConnection& meter, const CommandContext& context)
{
    ProgressDisplay progress(context.err, context.err_is_terminal && !context.options.quiet
                                              ? ProgressDisplay::Style::bar
                                              : ProgressDisplay::Style::quiet);
    try {
        return meter.read(
            context.tables.probes, [] { return InterruptWatch::requested(); },
            [&progress](std::int64_t done, std::int64_t total) {
                if (InterruptWatch::requested()) {
                    throw core::ReadCancelled(); // as the window's worker does on Cancel
                }
                progress.update(done, total);
            });
    } catch (...) {
        progress.finish();
        report_read_failure(std::current_exception(), context.options.language);
    }
}

// The records or the spectral table, with each spectrum's colour figures after it when asked,
// and the sentence on estimates as the title of one more column.
void write_table(const records::RecordSet& set, const CommandContext& context, const exports::WriteProgress& progress)
{
    const CliOptions& options = context.options;
    const config::UnitCatalogue& units = context.tables.units;
    std::unique_ptr<records::RecordTable> table;
    if (options.format->joined) {
        // The meter's readings beside the spectrum.
        const records::RecordsTable readings(set, units, options.language);
        const records::SpectrumTable spectra(set, units, options.language);
        options.format->save(records::JoinedTable(readings, spectra), options.output, progress);
        return;
    }
    if (options.spectrum) {
        if (!set.records.empty()) {
            records::spectrum_decimals(set.unit_numbers, units); // every point needs its decimals
        }
        table = std::make_unique<records::SpectrumTable>(set, units, options.language);
    } else {
        table = std::make_unique<records::RecordsTable>(set, units, options.language);
    }
    if (!options.metrics) {
        options.format->save(*table, options.output, progress);
        return;
    }
    const colour::FiguresTable figures(set, units, options.language, colour::FiguresTable::Note::with,
                                       options.photoperiod_h);
    options.format->save(records::JoinedTable(*table, figures), options.output, progress);
}

void write(const records::RecordSet& set, const CommandContext& context)
{
    const CliOptions& options = context.options;
    const auto stop_when_interrupted = [](std::size_t, std::size_t) {
        if (InterruptWatch::requested()) {
            throw core::ReadCancelled();
        }
    };
    try {
        write_table(set, context, stop_when_interrupted);
    } catch (const exports::ExportError& failure) {
        if (InterruptWatch::requested()) {
            throw CliFailure(EXIT_INTERRUPTED, "interrupted; " + options.output.string() + " was not written");
        }
        throw CliFailure(EXIT_NOT_WRITTEN, failure_chain(failure));
    } catch (const std::exception& failure) {
        // The table cannot be made from the records (a spectral unit the catalogue lacks): the
        // window reports this as a failed read of the record data.
        throw CliFailure(EXIT_COMMUNICATION,
                         std::string(records::text(&records::Texts::data_failure, options.language)) + " (" +
                             failure_chain(failure) + ")");
    }
}

} // namespace

int run_download(const CommandContext& context)
{
    const Clock::time_point start = Clock::now();
    meter::MeterConnection meter(context.backend, context.tables.models);
    open_meter(meter);
    const records::Identification& found = identify(meter, context.options.language);
    // The library is opened before the read, so that one that cannot be used is known at once;
    // the read goes on into the file all the same.
    std::unique_ptr<library::Library> library;
    std::string library_problem;
    library::StoreResult stored;
    if (!context.options.no_library) {
        try {
            library = open_library(context.options, context.err);
        } catch (const CliFailure& failure) {
            library_problem = failure.what();
        }
    }
    if (library) {
        meter.keep_reads([&](const records::Identification& read_meter, const core::ReadResult& result) {
            try {
                with_library_failures(context.options, [&] { stored = store_read(*library, read_meter, result); });
            } catch (const CliFailure& failure) {
                library_problem = failure.what();
            }
        });
    }
    if (context.options.spectrum || context.options.metrics) {
        refuse_without_spectrum(*found.family, found.mode);
    }
    refuse_more_than_the_file_holds(meter, context);
    const records::RecordSet set = read(meter, context);
    if (context.options.spectrum || context.options.metrics) {
        refuse_without_spectrum(*set.family, set.mode); // the mode may have changed since
    }
    const double read_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    write(set, context);
    if (!context.options.quiet) {
        std::fprintf(context.err, "read %zu records from meter %u (family %d, firmware %s) in %.1f s; wrote %s (%s%s)\n",
                     set.records.size(), set.identity.serial_number, set.family->ui_index,
                     records::firmware_text(set.identity.firmware).c_str(), read_seconds,
                     context.options.format->written_file(context.options.output, set.records.size()).string().c_str(),
                     std::string(context.options.format->id).c_str(),
                     context.options.spectrum ? ", spectra" : "");
        if (library && library_problem.empty()) {
            std::fprintf(context.err, "kept in the library %s: %d new records, %d already there\n",
                         library->location().display().toStdString().c_str(), stored.added, stored.already);
        }
    }
    if (!library_problem.empty()) {
        throw CliFailure(EXIT_LIBRARY, library_problem);
    }
    return EXIT_DONE;
}

} // namespace vx::cli
