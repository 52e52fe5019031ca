#pragma once
// Every file kind the records are written to, one row each: its word on the command line, its
// suffixes, its title in the save dialog, which tables it writes and its writer. The save
// dialogs, the command line's --format, --help and the suffix rule all read this list; a new
// kind is a new row. The list (target export_formats) holds the table writers of this folder,
// the spectral files and the PDF report.
#include "export/write_progress.h"
#include "records/record_table.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vx::exports {

// Writes a table to a file, replacing it only once it is complete; throws ExportError and leaves
// the file as it was on any failure.
using TableWriter = void (*)(const records::RecordTable& table, const std::filesystem::path& file,
                             const WriteProgress& progress);

// Which of the record set's tables a kind can write.
enum class Tables : unsigned { records = 1, spectrum = 2, both = 3 };

struct ExportFormat {
    std::string_view id;                      // "xls": the command line's word, in any letter case
    std::array<std::string_view, 2> suffixes; // ".xls"; the first is the one a name without it gets
    std::string_view filter;                  // the save dialog's title ("Excel(*.xls)"); empty: not offered
    TableWriter write;
    Tables tables = Tables::both;
    std::size_t max_rows = 0;  // the most data rows a file holds (the header row not counted); 0: no limit
    bool figures = false;      // may carry each spectrum's colour figures after the table's columns
    // Reads the records table and the spectral table side by side (the report: the meter's
    // readings beside the figures of its spectrum); the spectral table alone also does.
    bool joined = false;
    // The file a write to `file` of `rows` rows makes, where the writer names it (several TM-27
    // documents go into a .zip); nullptr: `file` itself.
    std::filesystem::path (*target)(const std::filesystem::path& file, std::size_t rows) = nullptr;
    // What must start before the program makes anything else of Qt (the report's fonts need a
    // GUI application, offscreen in the command line); nullptr: nothing.
    void (*prepare)() = nullptr;

    bool writes(Tables table) const { return (static_cast<unsigned>(tables) & static_cast<unsigned>(table)) != 0; }
    // Throws ExportError when `rows` data rows do not fit in a file of this kind.
    void check_rows(std::size_t rows) const;
    // Writes `table` after checking it against the row limit.
    void save(const records::RecordTable& table, const std::filesystem::path& file,
              const WriteProgress& progress = {}) const;
    std::filesystem::path written_file(const std::filesystem::path& file, std::size_t rows) const
    {
        return target ? target(file, rows) : file;
    }
};

// Every kind, the first one the default of the save dialogs and of the command line.
std::span<const ExportFormat> export_formats();
const ExportFormat& default_format();

// The kind named by `id`, in any letter case; nullptr for another word.
const ExportFormat* format_by_id(std::string_view id);
// The kind that the file's suffix names (".XLSX" too); nullptr for another or no suffix.
const ExportFormat* format_by_suffix(const std::filesystem::path& file);
// The kind that a save dialog's title names; the default for any other.
const ExportFormat& format_by_filter(std::string_view filter);

// Which kinds a text lists: all, those that carry colour figures, those that write the records
// table.
enum class Listed { all, with_figures, records_table };

// The save dialog's titles of the kinds it offers, ";;" between them, the default first.
std::string dialog_filters(Listed which = Listed::all);
// "xls, xlsx, csv or json" and ".xls, .xlsx, .csv or .json", for the command line's texts.
std::string format_ids_text(Listed which = Listed::all);
std::string format_suffixes_text();

} // namespace vx::exports
