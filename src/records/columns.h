#pragma once
// The columns of the records table: the unit of each measurement column and the header texts.
#include "config/tables.h"
#include "protocol/queries.h"
#include "records/family_profiles.h"
#include "records/language.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::records {

// The unit of a column: the unit number at `unit_index`, then the catalogue entry at that
// position. nullptr when the instrument gave no such unit number or the catalogue has no entry.
const config::Unit* unit_for(int unit_index, const protocol::UnitNumbers& unit_numbers,
                             const config::UnitCatalogue& units);

// The decimals of that unit, none when the unit is unknown.
std::optional<int> decimals_for(int unit_index, const protocol::UnitNumbers& unit_numbers,
                                const config::UnitCatalogue& units);

// Header text of one measurement column: the title alone when the unit's name is empty,
// "title\n(name)" otherwise, and "title\n(?)" when the unit is unknown.
std::string column_title(std::string_view title, const config::Unit* unit);

// The header texts of the records table before its operation column: the name column for a
// family that keeps names, then one per layout column. Nothing when no family is known, fewer
// than 60 unit numbers are, or the family has no layout for the mode.
std::optional<std::vector<std::string>> column_headers(const FamilyProfile* family, int mode,
                                                       const protocol::UnitNumbers& unit_numbers,
                                                       const config::UnitCatalogue& units, Language language);

// A header as one sheet line: line breaks become spaces, "cm²" "c㎡" and "m²" "㎡".
std::string flattened_header(std::string_view header);

} // namespace vx::records
