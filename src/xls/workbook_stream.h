#pragma once
// The BIFF8 "Workbook" stream: the globals substream, then one substream per sheet.
#include "xls/byte_sink.h"
#include "xls/cells.h"
#include "xls/string_pool.h"

#include <span>

namespace vx::xls {

// Writes the whole stream to `out`. Every cell is a LABELSST cell with the default cell format.
void write_workbook_stream(ByteSink& out, const StringPool& strings, std::span<const SheetContent> sheets);

} // namespace vx::xls
