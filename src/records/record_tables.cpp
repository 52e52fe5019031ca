#include "records/record_tables.h"

#include "records/columns.h"
#include "records/texts.h"

#include <string>

namespace vx::records {
namespace {

// A column titled by one of the program's texts, the same on screen and in files.
TableColumn titled_column(std::string key, TextId title, ColumnContent content, Language language)
{
    TableColumn column;
    column.key = std::move(key);
    column.title_id = title;
    column.title = text(title, language);
    column.sheet_title = column.title;
    column.content = content;
    return column;
}

TableColumn name_column(Language language)
{
    return titled_column("name", &Texts::name_header, ColumnContent::name, language);
}

std::vector<TableColumn> records_columns(const RecordSet& set, const config::UnitCatalogue& units, Language language,
                                         std::vector<int>& slots)
{
    const ModeProfile& profile = set.mode_profile();
    const std::optional<std::vector<std::string>> titles =
        column_headers(set.family, set.mode, set.unit_numbers, units, language);
    std::vector<TableColumn> columns;
    if (set.family->keeps_names()) {
        columns.push_back(name_column(language));
        slots.push_back(-1);
    }
    for (const Column& shown : profile.layout) {
        TableColumn column;
        column.key = column_key(text(shown.title, Language::English));
        column.title_id = shown.title;
        slots.push_back(shown.slot);
        if (set.family->probe_slot == shown.slot) {
            column.content = ColumnContent::probe;
        } else if (const config::Unit* unit = unit_for(shown.unit_index, set.unit_numbers, units)) {
            column.unit = unit->name;
            column.decimals = unit->decimals;
        }
        columns.push_back(std::move(column));
    }
    // Titles only once every unit number is known, as the window shows them.
    for (std::size_t c = 0; titles && c < columns.size(); ++c) {
        columns[c].title = (*titles)[c];
        columns[c].sheet_title = flattened_header(columns[c].title);
    }
    return columns;
}

} // namespace

RecordsTable::RecordsTable(const RecordSet& set, const config::UnitCatalogue& units, Language language)
    : RecordTable(language, {}), _set(set)
{
    mutable_columns() = records_columns(set, units, language, _slots);
}

Cell RecordsTable::cell(std::size_t row, std::size_t column) const
{
    const Record& record = _set.records.at(row);
    switch (columns().at(column).content) {
    case ColumnContent::name:
        return Cell::of_text(record.name);
    case ColumnContent::probe:
        return Cell::of_text(record.probe_name);
    default:
        return Cell::of(record.values.at(static_cast<std::size_t>(_slots[column])));
    }
}

SpectrumUnitError::SpectrumUnitError(int unit_index)
    : std::runtime_error("no catalogue unit for spectral unit index " + std::to_string(unit_index))
{
}

std::vector<int> spectrum_decimals(const protocol::UnitNumbers& unit_numbers, const config::UnitCatalogue& units,
                                   const SpectralGrid& grid)
{
    std::vector<int> found;
    found.reserve(static_cast<std::size_t>(grid.points));
    for (int j = 0; j < grid.points; ++j) {
        const std::optional<int> decimals = decimals_for(grid.first_unit_index + j, unit_numbers, units);
        if (!decimals)
            throw SpectrumUnitError(grid.first_unit_index + j);
        found.push_back(*decimals);
    }
    return found;
}

std::optional<Spectrum> spectrum_of(const RecordSet& set, const Record& record)
{
    const ModeProfile* profile = set.family ? set.family->find_mode(set.mode) : nullptr;
    if (!profile || !profile->spectrum_slot)
        return std::nullopt;
    Spectrum spectrum;
    const auto first = record.values.begin() + *profile->spectrum_slot;
    spectrum.values.assign(first, first + spectrum.grid.points);
    return spectrum;
}

namespace {
int spectrum_slot(const RecordSet& set)
{
    const ModeProfile& profile = set.mode_profile();
    if (!profile.spectrum_slot)
        throw UnsupportedLayout(set.family->ui_index, set.mode);
    return *profile.spectrum_slot;
}
} // namespace

std::vector<TableColumn> spectrum_table_columns(const FamilyProfile& family, const protocol::UnitNumbers& unit_numbers,
                                                const config::UnitCatalogue& units, Language language,
                                                const SpectralGrid& grid)
{
    std::vector<TableColumn> columns{titled_column("number", &Texts::number_header, ColumnContent::ordinal, language)};
    if (family.keeps_names())
        columns.push_back(name_column(language));
    for (int j = 0; j < grid.points; ++j) {
        TableColumn point;
        const int nm = grid.wavelength_nm(j);
        point.key = "nm_" + std::to_string(nm);
        point.title = std::to_string(nm) + "nm";
        point.sheet_title = point.title;
        point.content = ColumnContent::point;
        point.wavelength_nm = nm;
        point.sentinel_text = SentinelText::zero;
        if (const config::Unit* unit = unit_for(grid.first_unit_index + j, unit_numbers, units)) {
            point.unit = unit->name;
            point.decimals = unit->decimals;
        }
        columns.push_back(std::move(point));
    }
    return columns;
}

namespace {
std::vector<TableColumn> spectrum_columns(const RecordSet& set, const config::UnitCatalogue& units,
                                          Language language, const SpectralGrid& grid)
{
    spectrum_slot(set); // no spectrum: no table
    return spectrum_table_columns(*set.family, set.unit_numbers, units, language, grid);
}
} // namespace

SpectrumTable::SpectrumTable(const RecordSet& set, const config::UnitCatalogue& units, Language language)
    : RecordTable(language, spectrum_columns(set, units, language, METER_GRID)), _set(set), _grid(METER_GRID),
      _first_slot(spectrum_slot(set)), _first_point(set.family->keeps_names() ? 2 : 1)
{
}

Cell SpectrumTable::cell(std::size_t row, std::size_t column) const
{
    const Record& record = _set.records.at(row);
    const int c = static_cast<int>(column);
    if (c >= _first_point)
        return Cell::of(record.values.at(static_cast<std::size_t>(_first_slot + c - _first_point)));
    if (c == 0)
        return Cell::of_number(record.number);
    return Cell::of_text(record.name);
}

} // namespace vx::records
