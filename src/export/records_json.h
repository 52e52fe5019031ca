#pragma once
// Records as JSON for scripts: an array with one object per record, each carrying the
// instrument's identity, the record's number and name, and the table's other columns keyed by
// their language-free names. A measured value is a number (the instrument's single-precision
// value, written in the shortest form that reads back as it) or null with the sentinel's kind
// ("no_flash", "has_flash", "no_data"), with its unit, decimals and the table's text beside it;
// the spectral table's points carry their wavelengths; colour figures, where the table has
// them, go under "metrics".
#include "export/write_progress.h"
#include "records/record_table.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vx::exports {

// Replaces `file` only once the whole array is written; throws ExportError and leaves `file` as
// it was on any failure, and for a table that is not one record per row.
void write_records_json(const records::RecordTable& table, const std::filesystem::path& file,
                        const WriteProgress& progress = {});

// `text` as a JSON string, quotes included; throws ExportError when it is not UTF-8.
std::string json_string(std::string_view text);

} // namespace vx::exports
