#pragma once
// A downloaded record's spectrum as the spectral files carry it: the meter that measured it,
// the record's number and name, what the values are, and the 31 values themselves.
#include "config/tables.h"
#include "records/record_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::exchange {

// What the values measure: the meter's spectral unit says irradiance (mW/m²/nm); any other or
// an unknown unit leaves the values relative.
enum class SpectralQuantity { irradiance, relative };

struct ExportedSpectrum {
    int family = 0;
    std::uint32_t serial_number = 0;
    std::uint32_t record_number = 0;
    std::string name;           // UTF-8, may be empty
    SpectralQuantity quantity = SpectralQuantity::relative;
    std::string unit;           // the catalogue's name of the spectral unit; empty when unknown
    std::vector<double> values; // 31 values, 400..700 nm in 10 nm steps
};

// The meter records 400–700 nm in 10 nm steps.
inline constexpr int FIRST_NM = 400;
inline constexpr int STEP_NM = 10;
inline constexpr int LAST_NM = 700;
inline constexpr std::size_t POINTS = 31;

// Every record of the set with its spectrum (a slot without a measured value reads 0, as in the
// spectral table). Throws records::UnsupportedLayout when the set's mode keeps no spectrum.
std::vector<ExportedSpectrum> exported_spectra(const records::RecordSet& set, const config::UnitCatalogue& units);

std::string_view quantity_name(SpectralQuantity quantity); // "irradiance", "relative"

// Serial number and record number: "12345678-3". Unique for a meter's record.
std::string unique_identifier(const ExportedSpectrum& spectrum);

// "Handheld spectral light meter, family 4, serial number 12345678".
std::string equipment_text(const ExportedSpectrum& spectrum);

// The program and its version, as the creator of a file.
std::string_view program_name();

// The sentence every file carries about the meter's range.
std::string_view range_comment();

} // namespace vx::exchange
