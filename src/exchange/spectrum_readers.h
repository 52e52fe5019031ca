#pragma once
// Readers of the spectral files a reference spectrum comes from. Each takes the whole file and
// gives its spectra as written (see reference_spectrum.h for the checks and the resampling), or
// throws ImportError (malformed) naming the line.
#include "exchange/reference_spectrum.h"

#include <string_view>
#include <vector>

namespace vx::exchange {

// An IES TM-27-14 document: its SpectralData points, named by its header (Description, or
// Manufacturer and CatalogNumber).
SampledSpectrum read_tm2714(std::string_view content);

// A CGATS table: one spectrum per row, from the fields named SPEC_<nm> (also nm<nm> and
// SPECTRAL_<nm>), named by SAMPLE_NAME or SAMPLE_ID.
std::vector<SampledSpectrum> read_cgats(std::string_view content);

// Comma-separated wavelength,value lines (semicolons and tabs separate too), an optional title
// line first, blank lines and lines starting with '#' skipped.
SampledSpectrum read_csv_spectrum(std::string_view content);

} // namespace vx::exchange
