#include "colour/figure_sheet.h"

#include "records/value_text.h"

#include <stdexcept>

namespace vx::colour {

std::string figure_heading(const FigureInfo& info, records::Language language)
{
    std::string heading;
    if (info.estimate)
        heading.append(ESTIMATE_MARK).append(" ");
    heading.append(records::text(info.title, language));
    if (!info.unit.empty())
        heading.append(" (").append(info.unit).append(")");
    return heading;
}

std::vector<std::string> figure_headings(records::Language language)
{
    std::vector<std::string> headings;
    for (const FigureInfo& info : figure_catalogue())
        headings.push_back(figure_heading(info, language));
    headings.emplace_back(records::text(&records::Texts::narrow_lines_title, language));
    return headings;
}

std::vector<records::SheetCell> figure_cells(const SpectrumMetrics& metrics, records::Language language)
{
    std::vector<records::SheetCell> cells;
    for (const FigureInfo& info : figure_catalogue()) {
        if (const auto value = figure_value(metrics, info.figure))
            cells.push_back({records::value_text(*value, info.decimals), value, info.decimals});
        else
            cells.push_back({std::string(NO_FIGURE), std::nullopt, 0});
    }
    cells.push_back({std::string(records::text(metrics.narrow_lines ? &records::Texts::answer_yes : &records::Texts::answer_no, language)), std::nullopt, 0});
    return cells;
}

void append_figure_columns(records::Sheet& sheet, const std::vector<SpectrumMetrics>& metrics,
                           records::Language language)
{
    if (metrics.size() != sheet.rows.size())
        throw std::invalid_argument("one set of figures per row");
    for (std::string& heading : figure_headings(language))
        sheet.header.push_back(std::move(heading));
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (records::SheetCell& cell : figure_cells(metrics[r], language))
            sheet.rows[r].push_back(std::move(cell));
}

} // namespace vx::colour
