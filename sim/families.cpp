// Ready-made meters of each family with plausible stored measurements.
#include "sim/simulated_instrument.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vx::sim {
namespace {

// Unit numbers of the shipped unit catalogue.
constexpr std::uint16_t LX = 0;
constexpr std::uint16_t CD_PER_M2 = 2;
constexpr std::uint16_t KELVIN = 4;
constexpr std::uint16_t HERTZ = 5;
constexpr std::uint16_t PERCENT = 6;
constexpr std::uint16_t CELSIUS = 8;
constexpr std::uint16_t RELATIVE_HUMIDITY = 9;
constexpr std::uint16_t UMOL_PER_M2_S = 10;
constexpr std::uint16_t MW_PER_CM2 = 11;
constexpr std::uint16_t MJ_PER_CM2 = 13;
constexpr std::uint16_t UW_PER_CM2 = 14;
constexpr std::uint16_t SECONDS = 15;
constexpr std::uint16_t MW_PER_M2_NM = 16;
constexpr std::uint16_t PLAIN_ONE_DECIMAL = 17; // no unit name: indexes, Ra, SDCM
constexpr std::uint16_t PLAIN_FOUR_DECIMALS = 22;
constexpr std::uint16_t PLAIN_TWO_DECIMALS = 56;

constexpr std::size_t SPECTRUM_POINTS = 31;

void check_family(int ui_index)
{
    if (ui_index < 1 || ui_index > 6)
        throw std::invalid_argument("model families are 1 to 6");
}

bool has_ppfd_mode(int ui_index)
{
    return ui_index == 1 || ui_index == 4;
}

// The meter's own idea of which families name their records.
bool keeps_names(int ui_index)
{
    return ui_index == 4 || ui_index == 6;
}

// A white LED: a blue peak at 450 nm and a broad phosphor hump, brighter with every record.
double spectrum_value(std::size_t point, int k)
{
    const double nm = 400.0 + 10.0 * static_cast<double>(point);
    const double blue = std::exp(-std::pow((nm - 450.0) / 15.0, 2.0));
    const double phosphor = 0.6 * std::exp(-std::pow((nm - 580.0) / 60.0, 2.0));
    return (0.02 + blue + phosphor) * (1.0 + 0.05 * k);
}

void fill_spectrum(SimRecord& record, std::size_t first_slot, int k)
{
    for (std::size_t j = 0; j < SPECTRUM_POINTS; ++j)
        record.slot(first_slot + j, spectrum_value(j, k));
}

SimRecord photometric_record(int k)
{
    const double reading = 500.0 + 12.5 * k;
    SimRecord record;
    record.slot(0, reading).slot(1, reading + 20.25).slot(2, reading - 15.75).slot(3, reading + 1.5);
    record.slot(4, 4000.0 + 50.0 * k).slot(5, 0.5 + 0.1 * k);
    if (k % 3 == 0)
        record.slot(6, protocol::NO_FLASH).slot(7, protocol::NO_FLASH);
    else
        record.slot(6, 100.0 + k).slot(7, 3.2 + 0.1 * k);
    record.slot(8, protocol::NO_DATA).slot(9, protocol::NO_DATA);
    record.slot(10, 82.0 + k % 10).slot(11, 24.5 + 0.1 * k).slot(12, 45.0 + k % 7);
    record.slot(13, 3.1 + 0.2 * (k % 5)).slot(14, 0.0125 + 0.001 * k);
    fill_spectrum(record, 15, k);
    record.slot(46, 12.3 + k).slot(47, 13.4 + k);
    return record;
}

SimRecord ppfd_record(int k)
{
    SimRecord record;
    fill_spectrum(record, 0, k);
    const double ppfd = 350.0 + 5.0 * k;
    record.slot(31, ppfd).slot(32, ppfd + 12.0).slot(33, ppfd - 9.0).slot(34, ppfd + 0.5);
    record.slot(35, 80.0 + k).slot(36, 120.0 + k).slot(37, 150.0 + k).slot(38, 310.0 + 4.0 * k);
    record.slot(39, 0.81 + 0.01 * k).slot(40, 0.42 + 0.01 * k);
    record.slot(41, 24.5 + 0.1 * k).slot(42, 45.0 + k % 7);
    return record;
}

SimRecord power_record(int k)
{
    const double power = 1.25 + 0.1 * k;
    SimRecord record;
    record.probe(SAMPLE_PROBE_KEYS[k % 3]);
    record.slot(1, power).slot(2, power + 0.2).slot(3, power - 0.15).slot(4, power + 0.01);
    record.slot(5, 0.92).slot(6, 45.6 + k).slot(7, 30.0 + k);
    return record;
}

} // namespace

protocol::Identity family_identity(int ui_index)
{
    check_family(ui_index);
    protocol::Identity identity;
    identity.serial_number = SIM_SERIAL_BASE + static_cast<std::uint32_t>(ui_index);
    identity.meter_number = SIM_METER_NUMBER_BASE + static_cast<std::uint32_t>(ui_index);
    identity.firmware = SIM_FIRMWARE;
    identity.function_code = static_cast<std::uint8_t>(ui_index - 1);
    identity.software_category = protocol::SOFTWARE_CATEGORY;
    return identity;
}

protocol::UnitNumbers sample_unit_numbers(int ui_index)
{
    check_family(ui_index);
    protocol::UnitNumbers units(protocol::UNIT_COUNT, PLAIN_ONE_DECIMAL);
    if (ui_index == 6) {
        units[0] = PLAIN_ONE_DECIMAL; // the probe column shows a name
        for (std::size_t i = 1; i <= 4; ++i)
            units[i] = MW_PER_CM2;
        units[5] = PERCENT;
        units[6] = MJ_PER_CM2;
        units[7] = SECONDS;
        return units;
    }
    const std::uint16_t photometric = ui_index == 3 ? CD_PER_M2 : LX;
    for (std::size_t i = 0; i <= 3; ++i)
        units[i] = photometric;
    units[4] = KELVIN;
    units[6] = HERTZ;
    units[7] = PERCENT;
    units[11] = CELSIUS;
    units[12] = RELATIVE_HUMIDITY;
    units[14] = PLAIN_FOUR_DECIMALS;
    for (std::size_t i = 15; i <= 45; ++i)
        units[i] = MW_PER_M2_NM;
    units[46] = UW_PER_CM2;
    units[47] = UW_PER_CM2;
    for (std::size_t i = 48; i <= 55; ++i)
        units[i] = UMOL_PER_M2_S;
    units[56] = PLAIN_TWO_DECIMALS;
    units[57] = PLAIN_TWO_DECIMALS;
    return units;
}

SimRecord sample_record(int ui_index, int mode, int k)
{
    check_family(ui_index);
    SimRecord record;
    if (ui_index == 6)
        record = power_record(k);
    else if (has_ppfd_mode(ui_index) && mode == 1)
        record = ppfd_record(k);
    else
        record = photometric_record(k);
    if (keeps_names(ui_index))
        record.named("Test " + std::to_string(k + 1));
    return record;
}

std::shared_ptr<SimulatedInstrument> family_with_records(int ui_index, int n, int mode)
{
    check_family(ui_index);
    if (n < 0)
        throw std::invalid_argument("a record count is not negative");
    auto meter = SimulatedInstrument::create();
    meter->set_identity(family_identity(ui_index));
    meter->set_unit_numbers(sample_unit_numbers(ui_index));
    meter->set_mode(static_cast<std::uint16_t>(has_ppfd_mode(ui_index) ? mode : 0));
    std::vector<SimRecord> records;
    records.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        records.push_back(sample_record(ui_index, mode, k));
    meter->set_records(std::move(records));
    return meter;
}

std::shared_ptr<SimulatedInstrument> family1_with_records(int n, int mode) { return family_with_records(1, n, mode); }
std::shared_ptr<SimulatedInstrument> family2_with_records(int n) { return family_with_records(2, n); }
std::shared_ptr<SimulatedInstrument> family3_with_records(int n) { return family_with_records(3, n); }
std::shared_ptr<SimulatedInstrument> family4_with_records(int n, int mode) { return family_with_records(4, n, mode); }
std::shared_ptr<SimulatedInstrument> family5_with_records(int n) { return family_with_records(5, n); }
std::shared_ptr<SimulatedInstrument> family6_with_records(int n) { return family_with_records(6, n); }

} // namespace vx::sim
