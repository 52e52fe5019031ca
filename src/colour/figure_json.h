#pragma once
// The colour figures of a record as a member of its JSON object in the command line's records
// file: each figure keyed by its stable name with its title, value (null where there is none),
// unit, decimals and whether it is an estimate, the narrow-lines flag, and the sentence that
// says why the estimates are estimates.
#include "colour/spectrum_metrics.h"
#include "records/language.h"

#include <string>

namespace vx::colour {

// "\"metrics\":{...}", ready to follow a comma inside the record's object.
std::string figure_json_member(const SpectrumMetrics& metrics, records::Language language);

} // namespace vx::colour
