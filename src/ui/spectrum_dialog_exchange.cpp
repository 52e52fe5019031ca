// The spectral view's report and reference spectra.
#include "ui/spectrum_dialog.h"

#include "exchange/reference_import.h"
#include "records/columns.h"
#include "records/identification.h"
#include "records/spectrum.h"
#include "report/pdf_report.h"
#include "ui/chromaticity_diagram.h"
#include "ui/dialogs.h"
#include "ui/exchange_texts.h"
#include "ui/library_keeper.h"
#include "ui/spectrum_chart.h"
#include "ui/spectrum_colour_view.h"
#include "ui/spectrum_model.h"
#include "ui/spectrum_table_view.h"

#include <QItemSelectionModel>

#include <set>

namespace vx::ui {

bool SpectrumDialog::save_report()
{
    const SpectrumCurves& curves = _model->curves();
    std::set<int> chosen; // curve positions, in table order
    for (const QModelIndex& index : _table->selectionModel()->selectedIndexes())
        if (index.row() >= 1)
            chosen.insert(index.row() - 1);
    if (chosen.empty())
        for (std::size_t i = 0; i < curves.size(); ++i)
            if (curves[i].visible)
                chosen.insert(static_cast<int>(i));
    if (chosen.empty())
        return false;

    const QString file =
        dialogs().save_file(this, qtext(&Texts::report_caption, _language),
                            QStringLiteral("Report") + _now().toString(QStringLiteral("yyyyMMddHHmmss")) + ".pdf",
                            qstring(exchange_texts::REPORT_FILTER));
    if (file.isEmpty())
        return false;

    const config::Unit* unit = records::unit_for(records::METER_GRID.first_unit_index, _unit_numbers, _units);
    const report::ReportMeter meter{_family.ui_index, _identity.serial_number,
                                    records::firmware_text(_identity.firmware)};
    std::vector<report::ReportRecord> pages;
    for (const int i : chosen) {
        const SpectrumCurve& curve = curves[static_cast<std::size_t>(i)];
        pages.push_back(report::report_record(meter, static_cast<std::uint32_t>(curve.number), curve.name.toStdString(),
                                              _downloaded, curve.values, unit ? unit->name : std::string(),
                                              curve.readings));
    }
    try {
        report::write_pdf_report(pages, file.toStdString(), _language);
    } catch (const std::exception&) {
        msg(this, _language, qtext(&Texts::report_failed, _language));
        return false;
    }
    msg(this, _language, qtext(&Texts::report_saved, _language));
    return true;
}

bool SpectrumDialog::import_reference()
{
    const QString file = dialogs().open_file(this, qtext(&Texts::reference_caption, _language),
                                             qtext(&Texts::reference_filter, _language));
    if (file.isEmpty())
        return false;
    std::vector<exchange::ReferenceSpectrum> imported;
    try {
        imported = exchange::import_reference_spectra(file.toStdString());
    } catch (const exchange::ImportError& refused) {
        msg(this, _language, exchange_texts::import_refusal(refused, _language));
        return false;
    }
    _references.insert(_references.end(), imported.begin(), imported.end());
    keep_references(imported, this, _language);
    _chart->set_references(_references);
    _colour_view->diagram().set_references(_references);
    return true;
}

} // namespace vx::ui
