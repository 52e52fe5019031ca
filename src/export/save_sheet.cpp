#include "export/save_sheet.h"

#include "export/csv_writer.h"
#include "export/export_error.h"
#include "export/xls_sheet_writer.h"
#include "export/xlsx_writer.h"

namespace vx::exports {

void save_sheet(const records::Sheet& sheet, const std::filesystem::path& file, FileFormat format,
                const WriteProgress& progress)
{
    switch (format) {
    case FileFormat::xls:
        return write_xls(sheet, file, progress);
    case FileFormat::xlsx:
        return write_xlsx(sheet, file, progress);
    case FileFormat::csv:
        return write_csv(sheet, file, progress);
    case FileFormat::json:
        break;
    }
    throw ExportError("a table is not written as " + std::string(format_name(format)));
}

} // namespace vx::exports
