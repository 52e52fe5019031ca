// vantrollix-cli library: the records kept in the measurement library, listed, shown, exported
// in every format, tagged, deleted, checked, counted, imported from the program's own JSON and
// copied while other programs use it. Filters (--meter, --since, --until, --name, --tag) choose
// the records; record ids (the first column of "library list") may be given instead.
#include "cli/cli_failure.h"
#include "cli/command_context.h"
#include "cli/library_access.h"
#include "export/export_error.h"
#include "export/formats.h"
#include "export/records_json.h"
#include "library/library_json.h"
#include "library/library_table.h"

#include <charconv>
#include <map>
#include <string>

namespace vx::cli {
namespace {

using library::Library;

std::vector<std::int64_t> chosen_ids(Library& library, const CliOptions& options)
{
    if (options.operands.empty()) {
        return library.record_ids(options.filter);
    }
    std::vector<std::int64_t> ids;
    for (const std::string& word : options.operands) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
        if (word.empty() || error != std::errc() || end != word.data() + word.size() || id <= 0) {
            throw CliFailure(EXIT_USAGE, "\"" + word + "\" is not a record id (the first column of library list)");
        }
        ids.push_back(id);
    }
    return ids;
}

bool filtered(const CliOptions& options)
{
    const library::RecordFilter& f = options.filter;
    return f.serial_number || f.since.isValid() || f.until.isValid() || !f.text.empty() || !f.tags.empty();
}

std::string joined(const std::vector<std::string>& words, const char* between)
{
    std::string out;
    for (const std::string& word : words) {
        out += (out.empty() ? "" : between) + word;
    }
    return out;
}

// Tabs and line breaks of a user's text would break a line of the list.
std::string one_line(std::string text)
{
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

int list(Library& library, const CommandContext& context)
{
    std::fprintf(context.out, "id\tserial\tdownloaded\tnumber\tname\ttags\tnote\n");
    library.each_record(context.options.filter, {}, [&](const library::StoredRecord& record) {
        std::fprintf(context.out, "%lld\t%u\t%s\t%u\t%s\t%s\t%s\n", static_cast<long long>(record.id),
                     record.read->meter.serial_number, library::local_time_text(record.read->downloaded_at).c_str(),
                     record.number, one_line(record.name).c_str(), one_line(joined(record.tags, ",")).c_str(),
                     one_line(record.note).c_str());
    });
    return EXIT_DONE;
}

int show(Library& library, const CommandContext& context)
{
    const auto records = library.records(chosen_ids(library, context.options));
    const library::SheetTables tables{context.tables.units, context.tables.probes};
    const library::LibraryTable table(records, tables, context.options.language);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const library::StoredRead& read = *records[r].read;
        std::fprintf(context.out, "record %lld: meter %u (number %u, family %d, firmware %u.%02u, mode %d), %s by %s %s\n",
                     static_cast<long long>(records[r].id), read.meter.serial_number, read.meter.meter_number,
                     read.meter.family, read.meter.firmware / 100U, read.meter.firmware % 100U, read.mode,
                     library::local_time_text(read.downloaded_at).c_str(), read.program.c_str(), read.program_version.c_str());
        for (std::size_t c = 2; c < table.column_count(); ++c) {
            const std::string text = table.text(r, c);
            if (!text.empty()) {
                std::fprintf(context.out, "  %s: %s\n", table.columns()[c].sheet_title.c_str(), text.c_str());
            }
        }
        std::fprintf(context.out, "  tags: %s\n  note: %s\n", joined(records[r].tags, ", ").c_str(),
                     records[r].note.c_str());
    }
    return EXIT_DONE;
}

int export_records(Library& library, const CommandContext& context)
{
    const CliOptions& options = context.options;
    std::vector<library::StoredRecord> records;
    library.each_record(options.filter, {}, [&](const library::StoredRecord& record) { records.push_back(record); });
    const library::SheetTables tables{context.tables.units, context.tables.probes};
    const library::LibraryTable table(records, tables, options.language);
    try {
        if (options.format->id == "json") {
            // The library's own JSON (what "library import" reads back), each record with its cells.
            std::map<std::int64_t, std::size_t> row_of;
            for (std::size_t i = 0; i < records.size(); ++i) {
                row_of.emplace(records[i].id, i);
            }
            const auto cells = [&](const library::StoredRecord& record) {
                std::string out = "\"cells\":[";
                const std::size_t row = row_of.at(record.id);
                bool first = true;
                for (std::size_t c = 2; c < table.column_count(); ++c) {
                    if (table.cell(row, c).kind == records::CellKind::empty) {
                        continue;
                    }
                    out += first ? "{" : ",{";
                    first = false;
                    out += "\"title\":" + exports::json_string(table.columns()[c].sheet_title) + ",\"text\":" + exports::json_string(table.text(row, c));
                    out += "}";
                }
                return out + "]";
            };
            library::export_json(library, options.filter, {}, QString::fromStdString(options.output.string()), cells);
        } else {
            options.format->save(table, options.output);
        }
    } catch (const exports::ExportError& failure) {
        throw CliFailure(EXIT_NOT_WRITTEN, failure_chain(failure));
    }
    if (!options.quiet) {
        std::fprintf(context.err, "wrote %zu records to %s\n", records.size(), options.output.string().c_str());
    }
    return EXIT_DONE;
}

int tag(Library& library, const CommandContext& context)
{
    CliOptions options = context.options;
    if (options.operands.empty()) {
        throw CliFailure(EXIT_USAGE, "library tag needs the tag: library tag TAG [ID...]");
    }
    const std::string name = options.operands.front();
    options.operands.erase(options.operands.begin());
    const auto ids = chosen_ids(library, options);
    if (options.remove) {
        library.remove_tag(ids, name);
    } else {
        library.add_tag(ids, name);
    }
    if (!options.quiet) {
        std::fprintf(context.err, "%s \"%s\" %s %zu records\n", options.remove ? "took" : "gave", name.c_str(),
                     options.remove ? "from" : "to", ids.size());
    }
    return EXIT_DONE;
}

int remove(Library& library, const CommandContext& context)
{
    if (context.options.operands.empty() && !filtered(context.options)) {
        throw CliFailure(EXIT_USAGE, "library delete needs record ids or a filter (--meter, --since, --until, --name, "
                                     "--tag); it never deletes everything by default");
    }
    const std::int64_t removed = library.remove(chosen_ids(library, context.options));
    if (!context.options.quiet) {
        std::fprintf(context.err, "deleted %lld records\n", static_cast<long long>(removed));
    }
    return EXIT_DONE;
}

int check(Library& library, const CommandContext& context)
{
    const auto problems = library.check();
    for (const std::string& problem : problems) {
        std::fprintf(context.out, "%s\n", problem.c_str());
    }
    if (!problems.empty()) {
        throw CliFailure(EXIT_LIBRARY, std::string(records::text(&records::Texts::library_damaged, context.options.language)));
    }
    std::fprintf(context.out, "ok\n");
    return EXIT_DONE;
}

int stats(Library& library, const CommandContext& context)
{
    const library::LibraryStats s = library.stats();
    std::fprintf(context.out, "library\t%s\nrecords\t%lld\nreads\t%lld\nmeters\t%lld\ntags\t%lld\nbytes\t%lld\n",
                 library.location().display().toStdString().c_str(), static_cast<long long>(s.records),
                 static_cast<long long>(s.reads), static_cast<long long>(s.meters), static_cast<long long>(s.tags),
                 static_cast<long long>(s.bytes));
    if (s.first_download.isValid()) {
        std::fprintf(context.out, "first download\t%s\nlast download\t%s\n", library::local_time_text(s.first_download).c_str(),
                     library::local_time_text(s.last_download).c_str());
    }
    // Reference spectra kept from the window's spectral view, by name.
    for (const library::KeptReference& reference : library.references()) {
        std::fprintf(context.out, "reference\t%s\t%s\n", reference.name.c_str(),
                     library::local_time_text(reference.kept_at).c_str());
    }
    return EXIT_DONE;
}

const std::string& one_file(const CliOptions& options, const char* action)
{
    if (options.operands.size() != 1) {
        throw CliFailure(EXIT_USAGE, std::string("library ") + action + " needs one FILE");
    }
    return options.operands.front();
}

int import(Library& library, const CommandContext& context)
{
    const library::ImportSummary summary =
        library::import_json(library, QString::fromStdString(one_file(context.options, "import")));
    if (!context.options.quiet) {
        std::fprintf(context.err, "imported %d reads: %d new records, %d already in the library\n", summary.reads,
                     summary.added, summary.already);
    }
    return EXIT_DONE;
}

int backup(Library& library, const CommandContext& context)
{
    const std::string& file = one_file(context.options, "backup");
    library.backup(QString::fromStdString(file));
    if (!context.options.quiet) {
        std::fprintf(context.err, "copied the library to %s\n", file.c_str());
    }
    return EXIT_DONE;
}

} // namespace

int run_library(const CommandContext& context)
{
    const auto library = open_library(context.options, context.err);
    return with_library_failures(context.options, [&] {
        switch (context.options.library_action) {
        case LibraryAction::list:
            return list(*library, context);
        case LibraryAction::show:
            return show(*library, context);
        case LibraryAction::export_records:
            return export_records(*library, context);
        case LibraryAction::tag:
            return tag(*library, context);
        case LibraryAction::remove:
            return remove(*library, context);
        case LibraryAction::check:
            return check(*library, context);
        case LibraryAction::stats:
            return stats(*library, context);
        case LibraryAction::import:
            return import(*library, context);
        case LibraryAction::backup:
            return backup(*library, context);
        case LibraryAction::none:
            break;
        }
        return static_cast<int>(EXIT_USAGE);
    });
}

} // namespace vx::cli
