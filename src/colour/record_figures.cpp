#include "colour/record_figures.h"

#include "records/columns.h"
#include "records/record_tables.h"


namespace vx::colour {

namespace {

// The number in the layout column titled `title`, with that column's unit.
struct Reading {
    double value;
    const config::Unit* unit;
};

std::optional<Reading> reading(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units, records::TextId title)
{
    const records::ModeProfile* profile = set.family ? set.family->find_mode(set.mode) : nullptr;
    if (!profile)
        return std::nullopt;
    for (const records::Column& column : profile->layout) {
        if (column.title != title)
            continue;
        const auto number = record.values.at(static_cast<std::size_t>(column.slot)).number();
        if (!number)
            return std::nullopt;
        return Reading{*number, records::unit_for(column.unit_index, set.unit_numbers, units)};
    }
    return std::nullopt;
}

bool unit_is(const config::Unit* unit, std::string_view name)
{
    return unit && unit->name == name;
}

SpectralUnit spectrum_unit(const records::RecordSet& set, const config::UnitCatalogue& units)
{
    const config::Unit* first = records::unit_for(records::METER_GRID.first_unit_index, set.unit_numbers, units);
    if (!first)
        return {};
    for (int j = 1; j < records::METER_GRID.points; ++j)
        if (!unit_is(records::unit_for(records::METER_GRID.first_unit_index + j, set.unit_numbers, units), first->name))
            return {};
    return spectral_unit_named(first->name);
}

} // namespace

RecordReadings record_readings(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units)
{
    RecordReadings out;
    if (const auto e = reading(set, record, units, &records::Texts::illuminance)) {
        if (unit_is(e->unit, "lx"))
            out.illuminance_lx = e->value;
        else if (unit_is(e->unit, "fc"))
            out.illuminance_lx = e->value * LUX_PER_FOOT_CANDLE;
    }
    if (const auto t = reading(set, record, units, &records::Texts::cct); t && unit_is(t->unit, "K"))
        out.cct_k = t->value;
    if (const auto ra = reading(set, record, units, &records::Texts::ra))
        out.ra = ra->value;
    if (const auto ppfd = reading(set, record, units, &records::Texts::ppfd); ppfd && unit_is(ppfd->unit, "µmol/m²/s"))
        out.ppfd = ppfd->value;
    out.spectrum_unit = spectrum_unit(set, units);
    return out;
}

SpectrumContext spectrum_context(const RecordReadings& readings, std::optional<double> photoperiod_h)
{
    return {readings.illuminance_lx, readings.spectrum_unit, photoperiod_h};
}

SpectrumMetrics record_metrics(const records::RecordSet& set, const records::Record& record,
                               const config::UnitCatalogue& units, std::optional<double> photoperiod_h)
{
    const auto spectrum = records::spectrum_of(set, record);
    if (!spectrum)
        return {};
    // A point holding a sentinel reads as not-a-number, so such a spectrum gets no figure.
    return spectrum_metrics(spectrum->measured_values(),
                            spectrum_context(record_readings(set, record, units), photoperiod_h));
}

} // namespace vx::colour
