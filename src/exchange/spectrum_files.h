#pragma once
// Writing downloaded spectra to files for other tools: TM-27 documents (one .spdx for one
// record, a .zip of one .spdx per record for several) or one CGATS table. Every file replaces an
// existing one only once it is complete.
#include "exchange/exported_spectrum.h"

#include <QDateTime>

#include <filesystem>
#include <string>
#include <vector>

namespace vx::exchange {

enum class SpectrumFormat { spdx, cgats };

// The file a TM-27 export of `count` records goes to: `file` with the suffix .spdx for one
// record and .zip for any other count.
std::filesystem::path spdx_target(const std::filesystem::path& file, std::size_t count);

// The name of one record's document inside the .zip: "12345678-3.spdx".
std::string spdx_member_name(const ExportedSpectrum& spectrum);

// Writes `spectra` and returns the file written (for spdx, spdx_target(file, count)). `created`
// is the time the files carry as their creation. Throws exports::ExportError, leaving any file
// of that name as it was.
std::filesystem::path write_spectra(const std::vector<ExportedSpectrum>& spectra, const std::filesystem::path& file,
                                    SpectrumFormat format, const QDateTime& created);

// "2026-12-18T08:30:00" (local time, as an XML dateTime without a zone).
std::string xml_date_time(const QDateTime& time);

} // namespace vx::exchange
