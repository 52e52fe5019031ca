#pragma once
// What the spectral file tests share: a downloaded set of a spectral meter with awkward values
// and names, a temporary folder, and the independent readers run as Python scripts.
#include "config/tables.h"
#include "records/record_set.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vx::exchange::test {

// Unit number 16 is the shipped catalogue's mW/m²/nm; 5 here a unit without a name.
config::UnitCatalogue catalogue();

// A family 4 set in its normal mode with `names.size()` records named so; spectra in the given
// unit number (16: mW/m²/nm). Values are single-precision numbers of every size, as the meter
// sends them: tiny, large, negative dark noise, and fractions no decimal text holds short.
records::RecordSet spectral_set(const std::vector<std::string>& names, std::uint16_t spectral_unit = 16,
                                std::uint32_t serial = 21045007);

// The spectrum the fixture gives record `number` (1-based), as doubles.
std::vector<double> fixture_spectrum(std::uint32_t number);

// Runs tests/exchange/<script> on `file` with the system's python3 and returns its JSON
// output; fails the test (and returns an empty object) when the script refuses the file.
QJsonObject read_with_python(const std::string& script, const std::filesystem::path& file);

// A double from float.hex() text.
double from_hex(const QString& hex);

std::filesystem::path path_in(const QTemporaryDir& folder, const std::string& name);

} // namespace vx::exchange::test
