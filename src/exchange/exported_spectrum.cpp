#include "exchange/exported_spectrum.h"

#include "records/columns.h"

namespace vx::exchange {

namespace {

// The record's 31 points; a slot holding a sentinel (nothing measured) reads 0, as the spectral
// table shows it.
std::vector<double> spectrum_points(const records::ModeProfile& profile, const records::Record& record)
{
    std::vector<double> values;
    values.reserve(POINTS);
    for (std::size_t j = 0; j < POINTS; ++j)
        values.push_back(record.values.at(static_cast<std::size_t>(*profile.spectrum_slot) + j).number().value_or(0.0));
    return values;
}

} // namespace

std::vector<ExportedSpectrum> exported_spectra(const records::RecordSet& set, const config::UnitCatalogue& units)
{
    const config::Unit* unit = records::unit_for(records::SPECTRUM_UNIT_INDEX, set.unit_numbers, units);
    const records::ModeProfile& profile = set.mode_profile();
    if (!profile.spectrum_slot)
        throw records::UnsupportedLayout(set.family->ui_index, set.mode);
    const bool irradiance = unit && unit->name == "mW/m²/nm";
    std::vector<ExportedSpectrum> out;
    out.reserve(set.records.size());
    for (const records::Record& record : set.records) {
        ExportedSpectrum spectrum;
        spectrum.family = set.family ? set.family->ui_index : 0;
        spectrum.serial_number = set.identity.serial_number;
        spectrum.record_number = record.number;
        spectrum.name = record.name;
        spectrum.quantity = irradiance ? SpectralQuantity::irradiance : SpectralQuantity::relative;
        spectrum.unit = unit ? unit->name : std::string();
        spectrum.values = spectrum_points(profile, record);
        out.push_back(std::move(spectrum));
    }
    return out;
}

std::string_view quantity_name(SpectralQuantity quantity)
{
    return quantity == SpectralQuantity::irradiance ? "irradiance" : "relative";
}

std::string unique_identifier(const ExportedSpectrum& spectrum)
{
    return std::to_string(spectrum.serial_number) + "-" + std::to_string(spectrum.record_number);
}

std::string equipment_text(const ExportedSpectrum& spectrum)
{
    return "Handheld spectral light meter, family " + std::to_string(spectrum.family) + ", serial number " +
           std::to_string(spectrum.serial_number);
}

std::string_view program_name()
{
    return "Vantrollix " VX_VERSION;
}

std::string_view range_comment()
{
    return "The meter records 400–700 nm in 10 nm steps; nothing outside that range was measured.";
}

} // namespace vx::exchange
