#include "cli/cli_options.h"

#include "records/family_profiles.h"

#include <algorithm>
#include <QDateTime>

#include <charconv>
#include <map>
#include <string>

namespace vx::cli {
namespace {


class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : _arguments(arguments) {}

    bool done() const { return _next >= _arguments.size(); }
    const std::string& take() { return _arguments[_next++]; }
    const std::string* peek() const { return done() ? nullptr : &_arguments[_next]; }

    // The value of an option: "--opt=value", or the next argument.
    std::string value_of(const std::string& option, const std::optional<std::string>& attached)
    {
        if (attached) {
            return *attached;
        }
        if (done()) {
            throw UsageError(option + " needs a value");
        }
        return take();
    }

private:
    const std::vector<std::string>& _arguments;
    std::size_t _next = 0;
};

std::optional<int> small_number(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

int simulated_family(const std::string& text)
{
    const auto family = small_number(text);
    if (!family || !records::find_family(*family)) {
        const auto known = records::family_profiles();
        throw UsageError("--simulate takes a model family from " + std::to_string(known.front().ui_index) + " to " +
                         std::to_string(known.back().ui_index) + ", not \"" + text + "\"");
    }
    return *family;
}

const CommandRow& command_named(const std::string& word)
{
    if (const CommandRow* row = find_command(word)) {
        return *row;
    }
    throw UsageError("unknown command \"" + word + "\" (" + std::string(command_names()) + ")");
}

// "zh or en", "zh|en": the languages' codes, the first language's first, `last` between the last
// two and `separator` between the others.
std::string language_codes(const std::string& separator, const std::string& last)
{
    std::vector<std::string_view> codes{records::language_row(records::FIRST_LANGUAGE).code};
    for (const records::LanguageRow& row : records::languages())
        if (row.language != records::FIRST_LANGUAGE)
            codes.push_back(row.code);
    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            text += i + 1 == codes.size() ? last : separator;
        text += codes[i];
    }
    return text;
}

// One line of --help: the option, its description from column 24 on.
std::string help_line(const std::string& option, const std::string& description)
{
    constexpr std::size_t DESCRIPTION_COLUMN = 24;
    std::string line = "  " + option;
    line.resize(std::max(line.size() + 2, DESCRIPTION_COLUMN), ' ');
    return line + description + "\n";
}

LibraryAction library_action_named(const std::string& word)
{
    static const std::map<std::string, LibraryAction> actions{
        {"list", LibraryAction::list},     {"show", LibraryAction::show},     {"export", LibraryAction::export_records},
        {"tag", LibraryAction::tag},       {"delete", LibraryAction::remove}, {"check", LibraryAction::check},
        {"stats", LibraryAction::stats},   {"import", LibraryAction::import}, {"backup", LibraryAction::backup},
    };
    const auto found = actions.find(word);
    if (found == actions.end()) {
        throw UsageError("unknown library command \"" + word +
                         "\" (list, show, export, tag, delete, check, stats, import or backup)");
    }
    return found->second;
}

// "2026-03-01" (that whole day, in the computer's time zone) or a date and time in ISO 8601.
QDateTime time_of(const std::string& option, const std::string& text, bool end_of_day)
{
    const QString value = QString::fromStdString(text);
    if (const QDate day = QDate::fromString(value, Qt::ISODate); day.isValid()) {
        return end_of_day ? day.endOfDay() : day.startOfDay();
    }
    const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!time.isValid()) {
        throw UsageError(option + " takes a date (2026-03-01) or a date and time (2026-03-01T09:30), not \"" + text +
                         "\"");
    }
    return time;
}

std::uint32_t serial_of(const std::string& text)
{
    std::uint32_t serial = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), serial);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--meter takes the meter's serial number, not \"" + text + "\"");
    }
    return serial;
}

bool is_library(const CliOptions& options)
{
    return options.command && options.command->name == "library";
}

// The library command's own rules: -o and --format only for its export, which needs -o.
void check_library(const CliOptions& options, bool output_given, const exports::ExportFormat* format_given)
{
    if (options.library_action == LibraryAction::none) {
        throw UsageError("library needs what to do: list, show, export, tag, delete, check, stats, import or backup");
    }
    const bool exporting = options.library_action == LibraryAction::export_records;
    if (!exporting && (output_given || format_given)) {
        throw UsageError("-o and --format belong to library export");
    }
    if (options.spectrum || options.metrics) {
        throw UsageError("--spectrum and --metrics belong to the download command");
    }
    if (options.remove && options.library_action != LibraryAction::tag) {
        throw UsageError("--remove belongs to library tag");
    }
    if (exporting && (!output_given || options.output.empty())) {
        throw UsageError("library export needs the file to write: -o FILE");
    }
}

// The commands' lines of --help, their descriptions in one column.
std::string command_lines()
{
    std::string lines;
    for (const CommandRow& row : commands()) {
        lines += help_line(std::string(row.usage), std::string(row.summary));
    }
    return lines;
}

// Hours of light a day: a number from 0 to 24.
double photoperiod_hours(const std::string& text)
{
    double hours = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    if (error != std::errc() || end != text.data() + text.size() || !(hours >= 0.0 && hours <= 24.0)) {
        throw UsageError("--photoperiod takes the hours of light a day, 0 to 24, not \"" + text + "\"");
    }
    return hours;
}

void check(const CliOptions& options, bool output_given, const exports::ExportFormat* format_given)
{
    if (options.help || options.version) {
        return;
    }
    if (!options.command) {
        throw UsageError("no command given (" + std::string(command_names()) + ")");
    }
    const library::RecordFilter& filter = options.filter;
    const bool filtered = filter.serial_number || filter.since.isValid() || filter.until.isValid() ||
                          !filter.text.empty() || !filter.tags.empty();
    if (!is_library(options) && (filtered || options.remove)) {
        throw UsageError("--meter, --since, --until, --name, --tag and --remove belong to the library command");
    }
    if (options.command->name != "download" && options.no_library) {
        throw UsageError("--no-library belongs to the download command");
    }
    if (is_library(options)) {
        check_library(options, output_given, format_given);
        return;
    }
    if (!options.command->writes_file) {
        if (output_given || format_given || options.spectrum || options.metrics || options.photoperiod_h) {
            throw UsageError("-o, --format, --spectrum, --metrics and --photoperiod belong to the download command");
        }
        return;
    }
    if (!output_given || options.output.empty()) {
        throw UsageError(std::string(options.command->name) + " needs the file to write: -o FILE");
    }
}

} // namespace

CliOptions parse_options(const std::vector<std::string>& arguments)
{
    CliOptions options;
    bool output_given = false;
    const exports::ExportFormat* format_given = nullptr;
    ArgumentReader reader(arguments);
    while (!reader.done()) {
        const std::string argument = reader.take();
        std::string option = argument;
        std::optional<std::string> attached;
        if (argument.rfind("--", 0) == 0) {
            if (const auto equals = argument.find('='); equals != std::string::npos) {
                option = argument.substr(0, equals);
                attached = argument.substr(equals + 1);
            }
        }
        if (option == "-h" || option == "--help") {
            options.help = true;
        } else if (option == "-V" || option == "--version") {
            options.version = true;
        } else if (option == "-q" || option == "--quiet") {
            options.quiet = true;
        } else if (option == "--spectrum") {
            options.spectrum = true;
        } else if (option == "--metrics") {
            options.metrics = true;
        } else if (option == "--photoperiod") {
            options.photoperiod_h = photoperiod_hours(reader.value_of(option, attached));
        } else if (option == "-o" || option == "--output") {
            options.output = reader.value_of(option, attached);
            output_given = true;
        } else if (option == "--format") {
            const std::string name = reader.value_of(option, attached);
            format_given = exports::format_by_id(name);
            if (!format_given) {
                throw UsageError("unknown format \"" + name + "\" (" + exports::format_ids_text() + ")");
            }
        } else if (option == "--language") {
            const std::string name = reader.value_of(option, attached);
            const auto language = records::language_of_code(name);
            if (!language) {
                throw UsageError("unknown language \"" + name + "\" (" + language_codes(", ", " or ") + ")");
            }
            options.language = *language;
        } else if (option == "--simulate") {
            if (attached) {
                options.simulate = simulated_family(*attached);
            } else if (const std::string* next = reader.peek(); next && small_number(*next)) {
                options.simulate = simulated_family(reader.take());
            } else {
                options.simulate = DEFAULT_SIMULATED_FAMILY;
            }
        } else if (option == "--library") {
            options.library = reader.value_of(option, attached);
        } else if (option == "--no-library") {
            options.no_library = true;
        } else if (option == "--meter") {
            options.filter.serial_number = serial_of(reader.value_of(option, attached));
        } else if (option == "--since") {
            options.filter.since = time_of(option, reader.value_of(option, attached), false);
        } else if (option == "--until") {
            options.filter.until = time_of(option, reader.value_of(option, attached), true);
        } else if (option == "--name") {
            options.filter.text = reader.value_of(option, attached);
        } else if (option == "--tag") {
            options.filter.tags.push_back(reader.value_of(option, attached));
        } else if (option == "--remove") {
            options.remove = true;
        } else if (!argument.empty() && argument[0] == '-') {
            throw UsageError("unknown option " + option);
        } else if (!options.command) {
            options.command = &command_named(argument);
        } else if (is_library(options) && options.library_action == LibraryAction::none) {
            options.library_action = library_action_named(argument);
        } else if (is_library(options)) {
            options.operands.push_back(argument);
        } else {
            throw UsageError("unexpected argument \"" + argument + "\"");
        }
    }
    check(options, output_given, format_given);
    // "download --help" asks for the text, not for a download: there is no file to name yet.
    if (options.command && (options.command->writes_file || options.library_action == LibraryAction::export_records) &&
        !options.help && !options.version) {
        const exports::ExportFormat* format = format_given ? format_given : exports::format_by_suffix(options.output);
        if (!format) {
            throw UsageError("cannot tell the format from \"" + options.output.string() + "\": name it " +
                             exports::format_suffixes_text() + ", or give --format");
        }
        options.format = format;
        if (options.photoperiod_h && !options.metrics) {
            throw UsageError("--photoperiod goes with --metrics: it gives the DLI among the figures");
        }
        if (options.metrics && !format->figures) {
            throw UsageError("--metrics goes with " + exports::format_ids_text(exports::Listed::with_figures) + "; the other tables keep their columns");
        }
        // A file of spectra (TM-27, CGATS, the report) is written from the spectral table
        // without being asked for it.
        if (options.command->writes_file && !format->writes(exports::Tables::records)) {
            options.spectrum = true;
        }
        const exports::Tables table = options.spectrum ? exports::Tables::spectrum : exports::Tables::records;
        if (!format->writes(table) && is_library(options)) {
            throw UsageError("library export writes the records table: " +
                             exports::format_ids_text(exports::Listed::records_table));
        }
        if (!format->writes(table)) {
            throw UsageError(std::string(format->id) + " writes " + (options.spectrum ? "no spectral" : "only the spectral") +
                             " table");
        }
    }
    return options;
}

std::string usage_text()
{
    std::string text = R"(Usage: vantrollix-cli [options] COMMAND

Reads a Vantrollix light meter over USB without a window.

Commands:
)" + command_lines() + R"(
Library actions (vantrollix-cli [--library PATH] library ACTION):
  list                  one line per record: id, serial, download time, number, name, tags, note
  show [ID...]          every cell of the records (or of those the filters pass)
  export -o FILE        the records as a table in any format, with serial number and download
                        time; JSON keeps the raw records, for library import elsewhere
  tag TAG [ID...]       give the records a tag (--remove takes it away)
  delete ID...          delete records (or those the filters pass); nothing else deletes
  check                 check the library's database; "ok" when it is sound
  stats                 how many records, reads, meters and tags, the size on disk, and
                        the reference spectra kept from the window's spectral view
  import FILE           add the records of a library export (JSON), each once
  backup FILE           a consistent copy of the library, also while the window writes to it

Options:
  -o, --output FILE     the file to write (download); an existing file is replaced only
                        once the new one is complete
  --format FORMAT       @FORMATS@;
                        by default the suffix of FILE decides
  --spectrum            write the spectral table (400-700 nm) instead of the records table
  --metrics             @FIGURES@: add each spectrum's colour figures (x, y, u', v', CCT, Duv,
                        peak, blue/green/red photon shares, melanopic DER and EDI, Ra, R1-R14,
                        and for a spectrum in an absolute unit PPFD, photon flux per band, DLI
                        and YPFD);
                        figures marked with an approximate sign are estimates, because the
                        meter records 400-700 nm only, each with a spread column: how far it
                        moves between the two rules for light outside the range (end values
                        held, CIE 15; zeros, CIE 224). CCT and Duv by Ohno's method (2013); the
                        31 points are joined by a natural cubic spline on a 5 nm grid
  --photoperiod HOURS   with --metrics: hours of light a day, for the DLI (0 to 24)
)" + help_line("--language " + language_codes("|", "|"),
                 "language of titles and texts (default " +
                     std::string(records::language_row(records::FIRST_LANGUAGE).code) + ", as the window starts)") +
           R"(  --simulate [FAMILY]   use a simulated meter of model family 1-6 (default 4) instead of USB
  -q, --quiet           no progress and no summary; failures are still reported
  --library PATH        the library: an SQLite file, or postgresql://user@host/database
                        (password from PGPASSWORD or ~/.pgpass); by default the user's own,
                        ~/.local/share/Terovask/vantrollix/library.sqlite
  --no-library          download: do not keep the read in the library
  --meter SERIAL        library: only the records of this meter
  --since DATE, --until DATE
                        library: downloaded on or after / on or before (2026-03-01, or
                        2026-03-01T09:30)
  --name TEXT           library: TEXT in the record's name or note (any case)
  --tag TAG             library: records with this tag (again for more tags: all of them)
  -h, --help            this text
  -V, --version         the program's version

Exit status:
  0  done                      3  the meter is not served (model, firmware, mode)
  1  wrong command line        4  talking to the meter failed
  2  no meter, or it is in     5  the file could not be written
     use by another program    6  the library could not be opened, written or read
                             130  interrupted (Ctrl-C); no file is left behind
)";
    // The formats come from the list of formats, so a new one shows here by itself.
    text.replace(text.find("@FORMATS@"), 9, exports::format_ids_text());
    text.replace(text.find("@FIGURES@"), 9, exports::format_ids_text(exports::Listed::with_figures));
    return text;
}

} // namespace vx::cli
