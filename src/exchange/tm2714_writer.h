#pragma once
// IES TM-27-14 spectral data documents (XML, namespace http://www.ies.org/iestm2714): a Header
// with the fields the format requires (Description, DocumentCreator, DocumentCreationDate) and
// those the meter can fill, then one SpectralDistribution of 31 SpectralData points.
#include "exchange/exported_spectrum.h"

#include <string>
#include <string_view>

namespace vx::exchange {

inline constexpr std::string_view TM2714_NAMESPACE = "http://www.ies.org/iestm2714";

// The document of one record. `created` is an XML dateTime, "2026-12-18T08:30:00".
std::string tm2714_document(const ExportedSpectrum& spectrum, std::string_view created);

// The text of `utf8` as XML character data or attribute value: markup characters escaped, and
// the control characters XML 1.0 cannot carry at all (a record name may hold any byte) replaced
// by U+FFFD.
std::string xml_escaped(std::string_view utf8);

} // namespace vx::exchange
