#include "exchange/exported_spectrum.h"

#include "records/columns.h"
#include "records/record_tables.h"
#include "records/spectrum.h"

namespace vx::exchange {

std::vector<ExportedSpectrum> exported_spectra(const records::RecordSet& set, const config::UnitCatalogue& units)
{
    const config::Unit* unit = records::unit_for(records::METER_GRID.first_unit_index, set.unit_numbers, units);
    if (!set.mode_profile().spectrum_slot)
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
        spectrum.values = records::spectrum_of(set, record)->shown_values(); // a sentinel point as 0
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
