#pragma once
// Downloaded records as JSON for scripts: an array with one object per record, each carrying the
// instrument's identity, the record's number and name, and its values keyed by a
// language-free name of the column. A value is a number (the instrument's single-precision
// value, written in the shortest form that reads back as it) or null with the sentinel's kind
// ("no_flash", "has_flash", "no_data"), with its unit, decimals and the table's text beside it.
// The spectral form holds the 31 values with their wavelengths instead.
#include "config/tables.h"
#include "export/write_progress.h"
#include "records/language.h"
#include "records/record_set.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vx::exports {

enum class JsonTable { records, spectrum };

// More members of a record's object (e.g. its colour figures), written after the others; each
// call returns them without a leading comma.
using RecordMembers = std::function<std::string(const records::Record&)>;

// Replaces `file` only once the whole array is written; throws ExportError and leaves `file` as
// it was on any failure.
void write_records_json(const records::RecordSet& set, const config::UnitCatalogue& units, records::Language language,
                        JsonTable table, const std::filesystem::path& file, const WriteProgress& progress = {},
                        const RecordMembers& more_members = {});

// The key of a column: its English title in lower case, runs of other characters as one "_"
// ("Flic Freq" -> "flic_freq").
std::string json_key(std::string_view english_title);

// `text` as a JSON string, quotes included; throws ExportError when it is not UTF-8.
std::string json_string(std::string_view text);

} // namespace vx::exports
