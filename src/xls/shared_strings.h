#pragma once
// The SST record with its CONTINUE records, and the EXTSST index that follows it.
#include "xls/biff_records.h"
#include "xls/string_pool.h"

#include <cstdint>

namespace vx::xls {

// Writes SST (+ CONTINUE) for every text of `strings`, then EXTSST. `references` is the
// number of cells that point into the table (cstTotal).
void write_shared_strings(RecordWriter& out, const StringPool& strings, std::uint32_t references);

} // namespace vx::xls
