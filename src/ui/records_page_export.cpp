// The records page's export: every column but the operation column, headers on one line.
#include "records/columns.h"
#include "ui/excel_export.h"
#include "ui/records_page.h"

#include <QTableWidget>

namespace vx::ui {
namespace {
ExportSource page_source(QTableWidget* table)
{
    ExportSource source;
    source.has_rows = [table] { return table->rowCount() > 0; };
    source.sheet = [table] {
        records::Sheet sheet;
        const int columns = std::max(0, table->columnCount() - 1);
        for (int column = 0; column < columns; ++column) {
            const QTableWidgetItem* item = table->horizontalHeaderItem(column);
            sheet.header.push_back(records::flattened_header(item ? item->text().toStdString() : std::string()));
        }
        sheet.rows.reserve(static_cast<std::size_t>(table->rowCount()));
        for (int row = 0; row < table->rowCount(); ++row)
            sheet.rows.push_back(table_row_cells(*table, row, columns));
        return sheet;
    };
    source.progress_maximum = [table] { return table->rowCount(); };
    source.progress_offset = 0;
    source.clear = [table] { table->setRowCount(0); };
    return source;
}
} // namespace

bool RecordsPage::export_excel()
{
    return ExcelExport(this, _language, _now, page_source(_table)).run();
}

bool RecordsPage::export_failed()
{
    return ExcelExport(this, _language, _now, page_source(_table)).failed();
}

} // namespace vx::ui
