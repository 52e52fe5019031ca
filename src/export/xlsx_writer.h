#pragma once
// Excel workbooks (.xlsx) through libxlsxwriter, one sheet "Sheet1": the header row bold and
// frozen, measured numbers as numbers shown with their unit's decimals, everything else as
// text, columns as wide as their texts.
#include "export/write_progress.h"
#include "records/record_table.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vx::exports {

// The most rows an .xlsx sheet holds, header included.
inline constexpr std::size_t XLSX_MAX_ROWS = 1048576;
inline constexpr std::size_t XLSX_MAX_COLUMNS = 16384;

// A text as an .xlsx cell or title holds it: spreadsheets read "_xHHHH_" (four hex digits) in a
// stored text as the character U+HHHH, so a literal one gets its underscore written as
// "_x005F_" and reads back as it was ("_x0041_" stays "_x0041_", not "A").
std::string xlsx_text(std::string_view text);

// Replaces `file` only once the workbook is complete; throws ExportError and leaves `file` as it
// was on any failure (too many rows, a text that is not UTF-8 or longer than a cell holds, a
// folder that cannot be written, a throw from `progress`).
void write_xlsx(const records::RecordTable& table, const std::filesystem::path& file, const WriteProgress& progress = {});

} // namespace vx::exports
