// The records page's export: every column but the operation column, headers on one line.
#include "ui/excel_export.h"
#include "ui/records_page.h"

#include <QTableWidget>

namespace vx::ui {
namespace {
ExportSource page_source(QTableWidget* table)
{
    ExportSource source;
    source.has_rows = [table] { return table->rowCount() > 0; };
    source.header = [table] {
        QStringList texts;
        for (int column = 0; column < table->columnCount() - 1; ++column) {
            const QTableWidgetItem* item = table->horizontalHeaderItem(column);
            texts << flattened_header(item ? item->text() : QString());
        }
        return texts;
    };
    source.rows = [table] {
        std::vector<QStringList> rows;
        rows.reserve(static_cast<std::size_t>(table->rowCount()));
        const int columns = std::max(0, table->columnCount() - 1);
        for (int row = 0; row < table->rowCount(); ++row)
            rows.push_back(table_row_texts(*table, row, columns));
        return rows;
    };
    source.progress_maximum = [table] { return table->rowCount(); };
    source.progress_offset = 0;
    source.clear = [table] { table->setRowCount(0); };
    return source;
}
} // namespace

bool RecordsPage::export_excel()
{
    return ExcelExport(this, _chinese, _now, page_source(_table)).run();
}

bool RecordsPage::export_failed()
{
    return ExcelExport(this, _chinese, _now, page_source(_table)).failed();
}

} // namespace vx::ui
