#pragma once
// A small, strict reader of the .xls files our writer produces, for the workbook fuzz target:
// it walks the compound file's tables and the BIFF8 records and throws std::runtime_error with
// the rule a file breaks. It knows only what the writer writes (text cells in LABELSST records
// over one shared-string table), and checks along the way what readers rely on: every sector
// claimed once, chains of the right length, records within 8,224 bytes, BOUNDSHEET offsets on
// a worksheet BOF, SST counts, no string header or surrogate pair cut by a CONTINUE, EXTSST
// buckets on string starts, cells inside DIMENSIONS and inside a ROW's column range.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vx::fuzz {

struct SheetRead {
    std::u16string name;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::u16string> cells; // (row, column) -> text
};

std::vector<SheetRead> read_xls_structure(const std::filesystem::path& file);

} // namespace vx::fuzz
