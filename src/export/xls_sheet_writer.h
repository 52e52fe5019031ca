#pragma once
// Excel 97-2003 workbooks (.xls): one sheet "Sheet1" of text cells, the header in row 0.
#include "export/write_progress.h"
#include "records/record_table.h"

#include <filesystem>

namespace vx::exports {

// Replaces `file` only once the workbook is complete; throws ExportError and leaves `file` as it
// was on any failure, among them a table of more rows than the 65,536 of such a sheet.
void write_xls(const records::RecordTable& table, const std::filesystem::path& file, const WriteProgress& progress = {});

} // namespace vx::exports
