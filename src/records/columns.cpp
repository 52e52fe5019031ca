#include "records/columns.h"

#include "records/texts.h"

namespace vx::records {
namespace {
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

const config::Unit* unit_for(int unit_index, const protocol::UnitNumbers& unit_numbers,
                             const config::UnitCatalogue& units)
{
    if (unit_index < 0 || static_cast<std::size_t>(unit_index) >= unit_numbers.size())
        return nullptr;
    // The catalogue is looked up by position: a unit number is the position of its entry.
    const std::size_t number = unit_numbers[static_cast<std::size_t>(unit_index)];
    return number < units.size() ? &units[number] : nullptr;
}

std::optional<int> decimals_for(int unit_index, const protocol::UnitNumbers& unit_numbers,
                                const config::UnitCatalogue& units)
{
    const config::Unit* unit = unit_for(unit_index, unit_numbers, units);
    return unit ? std::optional<int>(unit->decimals) : std::nullopt;
}

std::string column_title(std::string_view title, const config::Unit* unit)
{
    std::string text(title);
    if (!unit)
        return text + "\n(?)";
    if (unit->name.empty())
        return text;
    return text + "\n(" + unit->name + ")";
}

std::optional<std::vector<std::string>> column_headers(const FamilyProfile* family, int mode,
                                                       const protocol::UnitNumbers& unit_numbers,
                                                       const config::UnitCatalogue& units, Language language)
{
    if (!family || unit_numbers.size() < protocol::UNIT_COUNT)
        return std::nullopt;
    const ModeProfile* found = family->find_mode(mode);
    if (!found)
        return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(found->layout.size() + 1);
    if (family->keeps_names())
        texts.emplace_back(text(&Texts::name_header, language));
    for (const Column& column : found->layout)
        texts.push_back(column_title(text(column.title, language), unit_for(column.unit_index, unit_numbers, units)));
    return texts;
}

std::string flattened_header(std::string_view header)
{
    std::string text(header);
    replace_all(text, "\n", " ");
    replace_all(text, "cm²", "c㎡");
    replace_all(text, "m²", "㎡");
    return text;
}

} // namespace vx::records
