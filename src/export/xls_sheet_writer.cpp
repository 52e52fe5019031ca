#include "export/xls_sheet_writer.h"

#include "export/export_error.h"
#include "xls/workbook.h"

#include <cstdint>
#include <string>

namespace vx::exports {

void write_xls(const records::Sheet& sheet, const std::filesystem::path& file, const WriteProgress& progress)
{
    try {
        if (sheet.rows.size() + 1 > xls::MAX_ROWS) {
            throw ExportError(std::to_string(sheet.rows.size()) + " rows do not fit in an Excel 97-2003 sheet of " +
                              std::to_string(xls::MAX_ROWS) + " rows (an .xlsx file holds them)");
        }
        xls::Workbook workbook;
        xls::Sheet& out = workbook.add_sheet("Sheet1");
        for (std::size_t c = 0; c < sheet.header.size(); ++c) {
            out.write(0, static_cast<std::uint32_t>(c), sheet.header[c]);
        }
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            for (std::size_t c = 0; c < row.size(); ++c) {
                out.write(static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c), row[c].text);
            }
            if (progress) {
                progress(r + 1, sheet.rows.size());
            }
        }
        workbook.save(file, [&] {
            if (progress) {
                progress(sheet.rows.size(), sheet.rows.size()); // the last word before it takes the name
            }
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
