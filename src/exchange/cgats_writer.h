#pragma once
// CGATS.17 spectral tables as colour-management tools read them: the file type SPECT, the
// keywords SPECTRAL_BANDS, SPECTRAL_START_NM and SPECTRAL_END_NM, and one row per record with
// its number (SAMPLE_ID), its name (SAMPLE_NAME) and one SPEC_<nm> field per wavelength.
#include "exchange/exported_spectrum.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx::exchange {

// The whole file. `created` is the date and time written as CREATED, "2026-12-18T08:30:00".
std::string cgats_document(const std::vector<ExportedSpectrum>& spectra, std::string_view created);

// `text` as a CGATS string: in double quotes. The format has no escape for a quote inside a
// string, so a record name's double quotes become single ones, and its line breaks and other
// control characters spaces.
std::string cgats_string(std::string_view text);

} // namespace vx::exchange
