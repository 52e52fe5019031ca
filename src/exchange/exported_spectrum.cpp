/*
 * Gets a record set's spectra from the spectral table and holds the wording that the file writers
 * share, so that a meter or a record is described alike wherever it appears.
 */
#include "exchange/exported_spectrum.h"

#include "exchange/table_spectra.h"
#include "records/record_tables.h"

namespace vx::exchange {

std::vector<ExportedSpectrum> exported_spectra(const records::RecordSet& set, const config::UnitCatalogue& units)
{
    // The spectral table decides what a point reads, for the files as for the window.
    return spectra_of(records::SpectrumTable(set, units, records::FIRST_LANGUAGE));
}

std::string_view quantity_name(SpectralQuantity quantity)
{
    return quantity == SpectralQuantity::irradiance ? "irradiance" : "relative";
}

// The serial number comes first because record numbers alone can repeat between meters.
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
    // The two literals are joined at compile time, so VX_VERSION must itself be a string literal;
    // the view then stays valid for the whole run.
    return "Vantrollix " VX_VERSION;
}

std::string_view range_comment()
{
    return "The meter records 400–700 nm in 10 nm steps; nothing outside that range was measured.";
}

} // namespace vx::exchange
