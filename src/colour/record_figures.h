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
    std::optional<double> ppfd;           // the meter's own PPFD, µmol/m²/s
    SpectralUnit spectrum_unit{};         // what the spectrum's numbers are
};

// What the figures of the record's spectrum need to know of the record, with the photoperiod
// the user gave for the DLI.
SpectrumContext spectrum_context(const RecordReadings& readings, std::optional<double> photoperiod_h = {});

inline constexpr double LUX_PER_FOOT_CANDLE = 10.763910416709722;

// The record's readings where its layout has the column, the slot holds a number and the unit
// is the expected one (lx or fc; K; µmol/m²/s). A sentinel or an unknown unit gives nothing.
// The spectrum's unit is absolute only when all 31 points have the same known unit.
RecordReadings record_readings(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units);

// The figures of the record's spectrum, with the melanopic EDI from its illuminance and, for an
// absolute spectrum, the grower's figures (the DLI for `photoperiod_h`); none for a spectrum
// that misses a point or has none.
SpectrumMetrics record_metrics(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units, std::optional<double> photoperiod_h = {});

} // namespace vx::colour
