#pragma once
// The colour figures of a downloaded record, and the meter's own readings that go beside them.
// Which slots hold them is read from the family's layout (its columns' titles), so nothing here
// knows a family by its number.
#include "colour/spectrum_metrics.h"
#include "config/tables.h"
#include "records/record_set.h"

#include <optional>
#include <vector>

namespace vx::colour {

struct RecordReadings {
    std::optional<double> illuminance_lx; // an illuminance in lx or fc, in lx
    std::optional<double> cct_k;          // the meter's own colour temperature
    std::optional<double> ra;             // the meter's own colour rendering index
};

inline constexpr double LUX_PER_FOOT_CANDLE = 10.763910416709722;

// The record's readings where its layout has the column, the slot holds a number and the unit
// is the expected one (lx or fc; K). A sentinel or an unknown unit gives nothing.
RecordReadings record_readings(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units);

// The figures of the record's spectrum, with the melanopic EDI from its illuminance; none for a
// spectrum that misses a point or has none.
SpectrumMetrics record_metrics(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units);

} // namespace vx::colour
