#pragma once
// The measurement layouts: which record slots the records table shows for each model family and
// mode, in which order, under which titles and with which units; plus the header and cell texts
// built from them.
#include "config/tables.h"
#include "protocol/queries.h"
#include "protocol/record_values.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vx::ui {

// Four parallel lists, one element per measurement column, in column order.
struct Layout {
    std::vector<int> data_indexes;  // value slot 0-48 of the decoded record
    std::vector<int> unit_indexes;  // position 0-59 in the instrument's unit numbers
    std::vector<const char*> cn;    // Chinese titles (UTF-8)
    std::vector<const char*> en;    // English titles
    std::size_t size() const { return data_indexes.size(); }
};

// (family, mode); the mode counts only for families 1 and 4, else it is 0.
using LayoutKey = std::pair<int, int>;
LayoutKey layout_key(int ui_index, int mode);

// The eight layouts: (1,0) (1,1) (2,0) (3,0) (4,0) (4,1) (5,0) (6,0).
extern const std::map<LayoutKey, Layout> SPECS;

// The layout for a family and mode, or nullptr when there is none.
const Layout* find_layout(int ui_index, int mode);

// A family or mode for which no layout exists.
class UnsupportedLayout : public std::runtime_error {
public:
    UnsupportedLayout(int ui_index, int mode);
};

// Families 4 and 6 keep record names, shown in a name column before the measurements.
bool has_name_column(int ui_index);

// The unit of a column: the unit number at `unit_index`, then the catalogue entry at that
// position. nullptr when the instrument gave no such unit number or the catalogue has no entry.
const config::Unit* unit_for(int unit_index, const protocol::UnitNumbers& unit_numbers,
                             const config::UnitCatalogue& units);

// Header text of one measurement column: the title alone when the unit's name is empty,
// "title\n(name)" otherwise, and "title\n(?)" when the unit is unknown.
QString column_title(const char* title, const config::Unit* unit);

// All header texts, name column and operation column included; nothing when no instrument is
// identified (ui_index 0), fewer than 60 unit numbers are known, or the family and mode have no
// layout.
std::optional<QStringList> header_texts(int ui_index, int mode, const protocol::UnitNumbers& unit_numbers,
                                        const config::UnitCatalogue& units, bool chinese);

// The text of one cell: a sentinel text or probe name unchanged; a number with its unit's
// decimals, or in its shortest exact form when the unit is unknown.
QString formatted(const protocol::Value& value, int unit_index, const protocol::UnitNumbers& unit_numbers,
                  const config::UnitCatalogue& units);

// Texts of the page that do not belong to a column of the layout.
inline constexpr const char* NAME_HEADER_CN = "名称";
inline constexpr const char* NAME_HEADER_EN = "Test Name";
inline constexpr const char* OPERATION_HEADER_CN = "操作";
inline constexpr const char* OPERATION_HEADER_EN = "Operation";

} // namespace vx::ui
