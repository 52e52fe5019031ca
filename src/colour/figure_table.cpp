#include "colour/figure_table.h"

#include "colour/record_figures.h"
#include "records/record_tables.h"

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

FigureRow record_figure_row(const records::RecordSet& set, const records::Record& record,
                            const config::UnitCatalogue& units)
{
    const std::optional<records::Spectrum> spectrum = records::spectrum_of(set, record);
    if (!spectrum)
        return {};
    if (!spectrum->measured_everywhere())
        return {{}, spectrum->first_sentinel()};
    return {record_metrics(set, record, units), std::nullopt};
}

namespace {

std::vector<records::TableColumn> figure_columns(records::Language language, FiguresTable::Note note)
{
    using records::ColumnContent;
    std::vector<records::TableColumn> columns;
    for (const FigureInfo& info : figure_catalogue()) {
        records::TableColumn column;
        column.key = info.key;
        column.title_id = info.title;
        column.title = figure_heading(info, language);
        column.sheet_title = column.title;
        column.content = ColumnContent::figure;
        if (!info.unit.empty())
            column.unit = std::string(info.unit);
        column.decimals = info.decimals;
        column.sentinel_text = records::SentinelText::nothing;
        column.estimate = info.estimate;
        columns.push_back(std::move(column));
    }
    records::TableColumn lines;
    lines.key = "narrow_lines";
    lines.title_id = &records::Texts::narrow_lines_title;
    lines.title = records::text(lines.title_id, language);
    lines.sheet_title = lines.title;
    lines.content = ColumnContent::flag;
    lines.yes = records::text(&records::Texts::answer_yes, language);
    lines.no = records::text(&records::Texts::answer_no, language);
    columns.push_back(std::move(lines));
    if (note == FiguresTable::Note::with) {
        records::TableColumn sentence;
        sentence.key = "estimate_note";
        sentence.title_id = &records::Texts::estimate_note;
        sentence.title = records::text(sentence.title_id, language);
        sentence.sheet_title = sentence.title;
        sentence.content = ColumnContent::note;
        columns.push_back(std::move(sentence));
    }
    return columns;
}

std::vector<FigureRow> rows_of(const records::RecordSet& set, const config::UnitCatalogue& units)
{
    std::vector<FigureRow> rows;
    rows.reserve(set.records.size());
    for (const records::Record& record : set.records)
        rows.push_back(record_figure_row(set, record, units));
    return rows;
}

} // namespace

FiguresTable::FiguresTable(std::vector<FigureRow> rows, records::Language language, Note note)
    : RecordTable(language, figure_columns(language, note)), _rows(std::move(rows))
{
}

FiguresTable::FiguresTable(const records::RecordSet& set, const config::UnitCatalogue& units,
                           records::Language language, Note note)
    : FiguresTable(rows_of(set, units), language, note)
{
}

records::Cell FiguresTable::cell(std::size_t row, std::size_t column) const
{
    const FigureRow& figures = _rows.at(row);
    if (column == NARROW_LINES_COLUMN)
        return records::Cell::of_flag(figures.metrics.narrow_lines);
    if (column > NARROW_LINES_COLUMN)
        return {}; // the note's column
    if (figures.sentinel)
        return records::Cell::of(protocol::Value(*figures.sentinel));
    if (const auto value = figure_value(figures.metrics, figure_catalogue()[column].figure))
        return records::Cell::of_number(*value);
    return {};
}

} // namespace vx::colour
