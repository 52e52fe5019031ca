#pragma once
// What a report page says about one record: the meter and the record, its spectrum, the colour
// figures worked out from it and the meter's own readings.
#include "colour/colour_rendering.h"
#include "colour/record_figures.h"
#include "colour/spectrum_metrics.h"
#include "config/tables.h"
#include "records/record_set.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::report {

struct ReportRecord {
    int family = 0;
    std::uint32_t serial_number = 0;
    std::string firmware;       // "1.05"
    std::uint32_t record_number = 0;
    std::string name;           // UTF-8, may be empty
    QDateTime downloaded;       // when the records were read from the meter
    std::vector<double> spectrum; // 31 values, 400..700 nm
    std::string unit;           // of the spectrum; empty when unknown
    colour::SpectrumMetrics metrics;
    colour::RecordReadings readings; // the meter's own
    std::optional<colour::ColourRendering> rendering; // R1..R14 and Ra, where the light has them
};

// The meter a report's records come from.
struct ReportMeter {
    int family = 0;
    std::uint32_t serial_number = 0;
    std::string firmware;
};

// One record's page from its spectrum and the meter's readings: the figures worked out here.
ReportRecord report_record(const ReportMeter& meter, std::uint32_t record_number, std::string name,
                           const QDateTime& downloaded, std::vector<double> spectrum, std::string unit,
                           const colour::RecordReadings& readings);

// One entry per record of `set` (whose mode must keep a spectrum; throws
// records::UnsupportedLayout otherwise).
std::vector<ReportRecord> report_records(const records::RecordSet& set, const config::UnitCatalogue& units,
                                         const QDateTime& downloaded);

} // namespace vx::report
