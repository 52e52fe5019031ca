#include "records/sheets.h"

#include "records/columns.h"
#include "records/texts.h"
#include "records/value_text.h"

#include <optional>

namespace vx::records {

int record_columns(const RecordSet& set)
{
    return static_cast<int>(set.mode_profile().layout.size()) + (set.family->keeps_names() ? 1 : 0);
}

SheetCell record_cell(const RecordSet& set, const Record& record, int column, const config::UnitCatalogue& units,
                      Language language)
{
    const ModeProfile& profile = set.mode_profile();
    if (set.family->keeps_names()) {
        if (column == 0)
            return SheetCell{record.name, std::nullopt, 0};
        --column;
    }
    if (column < 0 || static_cast<std::size_t>(column) >= profile.layout.size())
        return SheetCell{};
    const Column& shown = profile.layout[static_cast<std::size_t>(column)];
    if (set.family->probe_slot == shown.slot)
        return SheetCell{record.probe_name, std::nullopt, 0};
    const protocol::Value& value = record.values.at(static_cast<std::size_t>(shown.slot));
    const std::optional<int> decimals = decimals_for(shown.unit_index, set.unit_numbers, units);
    SheetCell cell{cell_text(value, decimals, language), std::nullopt, 0};
    // A number whose unit is unknown has no decimals to keep it by; it stays a text.
    if (value.is_number() && decimals) {
        cell.number = value.number();
        cell.decimals = *decimals;
    }
    return cell;
}

Sheet records_sheet(const RecordSet& set, const config::UnitCatalogue& units, Language language)
{
    Sheet sheet;
    const int columns = record_columns(set);
    if (const auto headers = column_headers(set.family, set.mode, set.unit_numbers, units, language))
        for (const std::string& header : *headers)
            sheet.header.push_back(flattened_header(header));
    sheet.header.resize(static_cast<std::size_t>(columns));
    sheet.rows.reserve(set.records.size());
    for (const Record& record : set.records) {
        std::vector<SheetCell>& row = sheet.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column)
            row.push_back(record_cell(set, record, column, units, language));
    }
    return sheet;
}

SpectrumUnitError::SpectrumUnitError(int unit_index)
    : std::runtime_error("no catalogue unit for spectral unit index " + std::to_string(unit_index))
{
}

std::vector<double> spectrum_values(const RecordSet& set, const Record& record)
{
    const ModeProfile& profile = set.mode_profile();
    if (!profile.spectrum_slot)
        throw UnsupportedLayout(set.family->ui_index, set.mode);
    std::vector<double> spectrum(SPECTRUM_POINTS, 0.0);
    for (int j = 0; j < SPECTRUM_POINTS; ++j)
        if (const auto number = record.values.at(static_cast<std::size_t>(*profile.spectrum_slot + j)).number())
            spectrum[static_cast<std::size_t>(j)] = *number;
    return spectrum;
}

std::vector<int> spectrum_decimals(const protocol::UnitNumbers& unit_numbers, const config::UnitCatalogue& units)
{
    std::vector<int> found;
    found.reserve(SPECTRUM_POINTS);
    for (int j = 0; j < SPECTRUM_POINTS; ++j) {
        const std::optional<int> decimals = decimals_for(SPECTRUM_UNIT_INDEX + j, unit_numbers, units);
        if (!decimals)
            throw SpectrumUnitError(SPECTRUM_UNIT_INDEX + j);
        found.push_back(*decimals);
    }
    return found;
}

std::vector<SheetCell> spectrum_cells(const std::vector<double>& values, const std::vector<int>& decimals)
{
    if (values.size() != SPECTRUM_POINTS || decimals.size() != SPECTRUM_POINTS)
        throw std::invalid_argument("a spectrum holds 31 values");
    std::vector<SheetCell> cells;
    cells.reserve(SPECTRUM_POINTS);
    for (std::size_t j = 0; j < SPECTRUM_POINTS; ++j)
        cells.push_back(SheetCell{value_text(values[j], decimals[j]), values[j], decimals[j]});
    return cells;
}

std::vector<SheetCell> spectrum_cells(const std::vector<double>& values, const protocol::UnitNumbers& unit_numbers,
                                      const config::UnitCatalogue& units)
{
    if (values.size() != SPECTRUM_POINTS)
        throw std::invalid_argument("a spectrum holds 31 values");
    return spectrum_cells(values, spectrum_decimals(unit_numbers, units));
}

std::vector<std::string> spectrum_header(const FamilyProfile& family, Language language)
{
    std::vector<std::string> titles{std::string(text(&Texts::number_header, language))};
    if (family.keeps_names())
        titles.emplace_back(text(&Texts::name_header, language));
    for (int j = 0; j < SPECTRUM_POINTS; ++j)
        titles.push_back(std::to_string(FIRST_WAVELENGTH + WAVELENGTH_STEP * j) + "nm");
    return titles;
}

Sheet spectrum_sheet(const RecordSet& set, const config::UnitCatalogue& units, Language language)
{
    Sheet sheet;
    sheet.header = spectrum_header(*set.family, language);
    std::optional<std::vector<int>> decimals; // the same for every record: found with the first
    sheet.rows.reserve(set.records.size());
    for (const Record& record : set.records) {
        std::vector<SheetCell>& row = sheet.rows.emplace_back();
        row.push_back(SheetCell{std::to_string(record.number), std::nullopt, 0});
        if (set.family->keeps_names())
            row.push_back(SheetCell{record.name, std::nullopt, 0});
        const std::vector<double> values = spectrum_values(set, record);
        if (!decimals)
            decimals = spectrum_decimals(set.unit_numbers, units);
        for (SheetCell& cell : spectrum_cells(values, *decimals))
            row.push_back(std::move(cell));
    }
    return sheet;
}

} // namespace vx::records
