// The records page's export: the page's records as its table shows them, every column but the
// operation column, headers on one line.
#include "ui/excel_export.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

namespace vx::ui {
namespace {
ExportSource page_source(RecordsModel* model)
{
    ExportSource source;
    source.has_rows = [model] { return model->rowCount() > 0; };
    source.table = [model] {
        auto copy = std::make_shared<const records::RecordSet>(model->record_set());
        auto table = model->table_of(*copy);
        return TableSnapshot{std::move(copy), std::move(table)};
    };
    source.progress_maximum = [model] { return model->rowCount(); };
    source.progress_offset = 0;
    source.clear = [model] { model->clear(); };
    return source;
}
} // namespace

bool RecordsPage::export_excel()
{
    return ExcelExport(this, _language, _now, page_source(_model)).run();
}

} // namespace vx::ui
