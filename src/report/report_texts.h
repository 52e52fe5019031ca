#pragma once
// The report's words come from the program's text tables.
#include "records/texts.h"

#include <QString>

namespace vx::report {

QString report_text(records::TextId id, records::Language language);

} // namespace vx::report
