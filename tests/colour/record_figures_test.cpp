#include "colour/record_figures.h"
#include "records/record_tables.h"

#include "colour/planck.h"
#include "records/family_profiles.h"

#include "meter_sampling.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vx;
using namespace vx::colour;

namespace {

// The catalogue as shipped, in a few lines: unit number = position.
config::UnitCatalogue catalogue()
{
    return {{0, "lx", 1}, {1, "fc", 2}, {2, "cd/m²", 1}, {3, "fL", 2}, {4, "K", 0}, {5, "", 1}, {6, "W/m²", 3}};
}

// A set of `family` in `mode` whose unit numbers point every column at `unit` unless told otherwise.
records::RecordSet set_of(int family, int mode, std::uint16_t illuminance_unit = 0)
{
    records::RecordSet set;
    set.family = records::find_family(family);
    set.mode = mode;
    set.unit_numbers.assign(60, 5); // unitless
    set.unit_numbers[0] = illuminance_unit;
    set.unit_numbers[4] = 4; // K
    set.unit_numbers[10] = 5;
    return set;
}

// A record holding a 3000 K black body's spectrum from `first_slot`, and the readings given.
records::Record record_with(int first_slot, float slot0, float cct, float ra)
{
    records::Record record;
    record.values[0] = protocol::Value(slot0);
    record.values[4] = protocol::Value(cct);
    record.values[10] = protocol::Value(ra);
    const std::vector<double> spectrum = test::as_meter_stores(planck_spectrum(3000));
    for (int j = 0; j < 31; ++j)
        record.values[static_cast<std::size_t>(first_slot + j)] = protocol::Value(static_cast<float>(spectrum[static_cast<std::size_t>(j)]));
    return record;
}

} // namespace

TEST(RecordFigures, TheMetersOwnReadingsComeFromTheLayoutsColumnsInTheirUnits)
{
    const auto units = catalogue();
    const records::Record record = record_with(15, 200.0F, 2990.0F, 98.5F);

    const RecordReadings lux = record_readings(set_of(4, 0, 0), record, units);
    ASSERT_TRUE(lux.illuminance_lx && lux.cct_k && lux.ra);
    EXPECT_DOUBLE_EQ(*lux.illuminance_lx, 200.0);
    EXPECT_DOUBLE_EQ(*lux.cct_k, 2990.0);
    EXPECT_DOUBLE_EQ(*lux.ra, 98.5);

    const RecordReadings foot_candles = record_readings(set_of(4, 0, 1), record, units);
    ASSERT_TRUE(foot_candles.illuminance_lx);
    EXPECT_NEAR(*foot_candles.illuminance_lx, 200.0 * 10.7639, 0.01);

    // Luminance is no illuminance: a luminance meter has no melanopic EDI.
    EXPECT_FALSE(record_readings(set_of(3, 0, 2), record, units).illuminance_lx);
    // An illuminance in a unit the program does not know converts to nothing.
    EXPECT_FALSE(record_readings(set_of(4, 0, 6), record, units).illuminance_lx);
}

TEST(RecordFigures, TheSpectrumStartsWhereTheModeKeepsIt)
{
    const auto units = catalogue();
    const SpectrumMetrics normal = record_metrics(set_of(4, 0), record_with(15, 100.0F, 3000.0F, 99.0F), units);
    ASSERT_TRUE(normal.cct_k && normal.melanopic_edi_lx);
    EXPECT_NEAR(*normal.cct_k, 3000.0, 15.0);
    EXPECT_NEAR(*normal.melanopic_edi_lx, 100.0 * *normal.melanopic_der, 1e-9);

    // The PPFD mode keeps the spectrum in slots 0-30 and has no illuminance column.
    const SpectrumMetrics ppfd = record_metrics(set_of(4, 1), record_with(0, 0.0F, 0.0F, 0.0F), units);
    ASSERT_TRUE(ppfd.cct_k);
    EXPECT_NEAR(*ppfd.cct_k, 3000.0, 15.0);
    EXPECT_FALSE(ppfd.melanopic_edi_lx);

    // A family without a spectrum gives no figure.
    EXPECT_FALSE(records::spectrum_of(set_of(6, 0), record_with(15, 0, 0, 0)));
}

TEST(RecordFigures, ASentinelInTheSpectrumGivesNoFigureRatherThanAMadeUpZero)
{
    records::Record record = record_with(15, 100.0F, 3000.0F, 99.0F);
    record.values[20] = protocol::Value(protocol::Sentinel::NoData);
    const auto spectrum = records::spectrum_of(set_of(4, 0), record);
    ASSERT_TRUE(spectrum);
    EXPECT_TRUE(std::isnan(spectrum->measured_values()[5]));
    EXPECT_EQ(spectrum->shown_values()[5], 0.0) << "shown and drawn as 0";
    const SpectrumMetrics m = record_metrics(set_of(4, 0), record, catalogue());
    EXPECT_FALSE(m.x);
    EXPECT_FALSE(m.cct_k);

    // A sentinel where the meter's colour temperature stands is simply no reading.
    record.values[4] = protocol::Value(protocol::Sentinel::NoData);
    EXPECT_FALSE(record_readings(set_of(4, 0), record, catalogue()).cct_k);
}
