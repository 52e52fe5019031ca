#include "report/report_record.h"

#include "colour/grid_spectrum.h"
#include "exchange/exported_spectrum.h"
#include "records/identification.h"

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
    page.metrics = colour::spectrum_metrics(page.spectrum, readings.illuminance_lx);
    // The rendering indices only where the figures have a colour temperature: for black light
    // or a colour far from white there is nothing to render against.
    if (page.metrics.ra && page.metrics.cct_k)
        page.rendering = colour::colour_rendering(colour::rebuild_from_meter(page.spectrum), *page.metrics.cct_k);
    return page;
}

std::vector<ReportRecord> report_records(const records::RecordSet& set, const config::UnitCatalogue& units,
                                         const QDateTime& downloaded)
{
    const std::vector<exchange::ExportedSpectrum> spectra = exchange::exported_spectra(set, units);
    const ReportMeter meter{set.family->ui_index, set.identity.serial_number,
                            records::firmware_text(set.identity.firmware)};
    std::vector<ReportRecord> out;
    out.reserve(spectra.size());
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        const records::Record& record = set.records[i];
        // The figures take the spectrum with a missing point as not-a-number: no figure then.
        ReportRecord page = report_record(meter, record.number, record.name, downloaded, spectra[i].values,
                                          spectra[i].unit, colour::record_readings(set, record, units));
        page.metrics = colour::record_metrics(set, record, units);
        if (!page.metrics.ra)
            page.rendering.reset();
        out.push_back(std::move(page));
    }
    return out;
}

} // namespace vx::report
