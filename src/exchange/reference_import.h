#pragma once
// Reads reference spectra from a file another tool wrote: an IES TM-27-14 document, a CGATS
// table (each row a spectrum) or wavelength,value CSV lines, told apart by their content.
#include "exchange/reference_spectrum.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace vx::exchange {

// Every spectrum in the file, resampled to the meter's grid; a spectrum without a name of its
// own takes the file's name (with its row for several). Throws ImportError for a file that
// cannot be read, is larger than MAX_IMPORT_BYTES, or holds a spectrum that is refused.
std::vector<ReferenceSpectrum> import_reference_spectra(const std::filesystem::path& file);

// The same for a file's content, named `file_name`.
std::vector<ReferenceSpectrum> reference_spectra_from(std::string_view content, const std::string& file_name);

} // namespace vx::exchange
