#include "report/report_record.h"

#include "colour/grid_spectrum.h"
#include "records/record_tables.h"
#include "report/table_report.h"

namespace vx::report {

ReportRecord report_record(const ReportMeter& meter, std::uint32_t record_number, std::string name,
                           const QDateTime& downloaded, std::vector<double> spectrum, std::string unit,
                           const colour::RecordReadings& readings)
{
    ReportRecord page;
    page.family = meter.family;
    page.serial_number = meter.serial_number;
    page.firmware = meter.firmware;
    page.record_number = record_number;
    page.name = std::move(name);
    page.downloaded = downloaded;
    page.spectrum = std::move(spectrum);
    page.unit = std::move(unit);
    page.readings = readings;
    page.metrics = colour::spectrum_metrics(page.spectrum, colour::spectrum_context(readings));
    // The rendering indices only where the figures have a colour temperature: for black light
    // or a colour far from white there is nothing to render against.
    if (page.metrics.ra && page.metrics.cct_k)
        page.rendering = colour::colour_rendering(colour::rebuild_from_meter(page.spectrum), *page.metrics.cct_k);
    return page;
}

std::vector<ReportRecord> report_records(const records::RecordSet& set, const config::UnitCatalogue& units,
                                         const QDateTime& downloaded)
{
    // The readings and the spectrum as the records and spectral tables show them.
    const records::RecordsTable readings(set, units, records::FIRST_LANGUAGE);
    const records::SpectrumTable spectra(set, units, records::FIRST_LANGUAGE);
    return report_records(records::JoinedTable(readings, spectra), downloaded);
}

} // namespace vx::report
