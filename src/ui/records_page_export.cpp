// The records page's export: the page's records as its table shows them, every column but the
// operation column, headers on one line.
#include "ui/excel_export.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include "records/record_tables.h"

namespace vx::ui {
namespace {

// A copy of the page's records with the records table and the spectral table over it, for
// files of spectra that also carry the meter's readings.
struct RecordsAndSpectra {
    RecordsAndSpectra(const records::RecordSet& records, const config::UnitCatalogue& catalogue, Language language)
        : set(records), units(catalogue), readings(set, units, language), spectra(set, units, language)
    {
    }
    const records::RecordSet set;
    const config::UnitCatalogue units;
    const records::RecordsTable readings;
    const records::SpectrumTable spectra;
};

ExportSource page_source(RecordsModel* model)
{
    ExportSource source;
    source.has_rows = [model] { return model->rowCount() > 0; };
    source.table = [model] {
        auto copy = std::make_shared<const records::RecordSet>(model->record_set());
        auto table = model->table_of(*copy);
        return TableSnapshot{std::move(copy), std::move(table)};
    };
    source.spectral_table = [model] {
        auto both = std::make_shared<const RecordsAndSpectra>(model->record_set(), model->units(), model->language());
        auto table = std::make_unique<records::JoinedTable>(both->readings, both->spectra);
        return TableSnapshot{std::move(both), std::move(table)};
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
