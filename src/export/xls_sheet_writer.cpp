#include "export/xls_sheet_writer.h"

#include "export/export_error.h"
#include "xls/workbook.h"

#include <cstdint>
#include <string>

namespace vx::exports {

void write_xls(const records::RecordTable& table, const std::filesystem::path& file, const WriteProgress& progress)
{
    try {
        const std::size_t rows = table.rows();
        if (rows + 1 > xls::MAX_ROWS) {
            throw ExportError(std::to_string(rows) + " rows do not fit in an Excel 97-2003 sheet of " +
                              std::to_string(xls::MAX_ROWS) + " rows (an .xlsx file holds them)");
        }
        const auto& columns = table.columns();
        xls::Workbook workbook;
        xls::Sheet& out = workbook.add_sheet("Sheet1");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            out.write(0, static_cast<std::uint32_t>(c), columns[c].sheet_title);
        }
        std::string text;
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                text.clear();
                records::append_cell_text(text, table.cell(r, c), columns[c], table.language());
                out.write(static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c), text);
            }
            if (progress) {
                progress(r + 1, rows);
            }
        }
        workbook.save(file, [&] {
            if (progress) {
                progress(table.rows(), table.rows()); // the last word before it takes the name
            }
        });
    } catch (...) {
        rethrow_as_export_error(file.string());
    }
}

} // namespace vx::exports
