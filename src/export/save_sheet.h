#pragma once
// Writes a table in the format asked for.
#include "export/file_format.h"
#include "export/write_progress.h"
#include "records/sheet.h"

#include <filesystem>

namespace vx::exports {

// `format` is .xls, .xlsx or CSV; JSON is written from the records themselves, not from a table,
// and is refused here with ExportError. Every other failure as the writers throw it.
void save_sheet(const records::Sheet& sheet, const std::filesystem::path& file, FileFormat format,
                const WriteProgress& progress = {});

} // namespace vx::exports
