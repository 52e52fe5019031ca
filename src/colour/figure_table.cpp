#include "colour/figure_table.h"

#include "colour/record_figures.h"
#include "records/record_tables.h"

#include <array>
#include <stdexcept>

namespace vx::colour {

namespace {

std::string titled(std::string_view mark, const FigureInfo& info, records::Language language)
{
    std::string heading;
    if (!mark.empty())
        heading.append(mark).append(" ");
    heading.append(records::text(info.title, language));
    if (!info.unit.empty())
        heading.append(" (").append(info.unit).append(")");
    return heading;
}

std::string_view certainty_name(Certainty certainty)
{
    switch (certainty) {
    case Certainty::exact: return "exact";
    case Certainty::estimate: return "estimate";
    case Certainty::lower_bound: return "lower_bound";
    case Certainty::needs_wider_range: return "needs_wider_range";
    }
    return "exact";
}

// What each column of the table is: a figure, an estimate's spread, or past the figures.
struct ColumnOf {
    Figure figure;
    bool spread;
};

const std::vector<ColumnOf>& figure_layout()
{
    static const std::vector<ColumnOf> layout = [] {
        std::vector<ColumnOf> out;
        for (const FigureInfo& info : figure_catalogue()) {
            out.push_back({info.figure, false});
            if (info.certainty == Certainty::estimate)
                out.push_back({info.figure, true});
        }
        return out;
    }();
    return layout;
}

records::TableColumn figure_column_of(const FigureInfo& info, bool spread, records::Language language)
{
    records::TableColumn column;
    column.key = std::string(info.key);
    if (spread)
        column.key += SPREAD_SUFFIX;
    column.title_id = info.title;
    column.title = spread ? spread_heading(info, language) : figure_heading(info, language);
    column.sheet_title = column.title;
    column.content = records::ColumnContent::figure;
    if (!info.unit.empty())
        column.unit = std::string(info.unit);
    column.decimals = info.decimals;
    column.sentinel_text = records::SentinelText::nothing;
    if (!spread) {
        column.estimate = info.certainty == Certainty::estimate;
        column.certainty = certainty_name(info.certainty);
    }
    return column;
}

constexpr std::array<records::TextId, 3> FLAG_TITLES = {
    &records::Texts::narrow_lines_title, &records::Texts::negative_values_title, &records::Texts::peak_at_edge_title};
constexpr std::array<std::string_view, 3> FLAG_KEYS = {"narrow_lines", "negative_values", "peak_at_range_edge"};

std::vector<records::TableColumn> figure_columns(records::Language language, FiguresTable::Note note)
{
    using records::ColumnContent;
    std::vector<records::TableColumn> columns;
    for (const ColumnOf& of : figure_layout())
        columns.push_back(figure_column_of(figure_info(of.figure), of.spread, language));
    for (std::size_t i = 0; i < FLAG_TITLES.size(); ++i) {
        records::TableColumn flag;
        flag.key = std::string(FLAG_KEYS[i]);
        flag.title_id = FLAG_TITLES[i];
        flag.title = records::text(flag.title_id, language);
        flag.sheet_title = flag.title;
        flag.content = ColumnContent::flag;
        flag.yes = records::text(&records::Texts::answer_yes, language);
        flag.no = records::text(&records::Texts::answer_no, language);
        columns.push_back(std::move(flag));
    }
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

std::vector<FigureRow> rows_of(const records::RecordSet& set, const config::UnitCatalogue& units,
                               std::optional<double> photoperiod_h)
{
    std::vector<FigureRow> rows;
    rows.reserve(set.records.size());
    for (const records::Record& record : set.records)
        rows.push_back(record_figure_row(set, record, units, photoperiod_h));
    return rows;
}

// A figure's number as its text reads: one that shows as zero is +0, never a negative zero.
records::Cell number_cell(double value, int decimals)
{
    return records::Cell::of_number(figure_number(value, decimals));
}

} // namespace

std::string figure_heading(const FigureInfo& info, records::Language language)
{
    switch (info.certainty) {
    case Certainty::estimate: return titled(ESTIMATE_MARK, info, language);
    case Certainty::lower_bound: return titled(AT_LEAST_MARK, info, language);
    case Certainty::exact:
    case Certainty::needs_wider_range: break;
    }
    return titled({}, info, language);
}

std::string spread_heading(const FigureInfo& info, records::Language language)
{
    return titled("±", info, language);
}

FigureRow record_figure_row(const records::RecordSet& set, const records::Record& record,
                            const config::UnitCatalogue& units, std::optional<double> photoperiod_h)
{
    const std::optional<records::Spectrum> spectrum = records::spectrum_of(set, record);
    if (!spectrum)
        return {};
    if (!spectrum->measured_everywhere())
        return {{}, spectrum->first_sentinel()};
    return {record_metrics(set, record, units, photoperiod_h), std::nullopt};
}

FiguresTable::FiguresTable(std::vector<FigureRow> rows, records::Language language, Note note)
    : RecordTable(language, figure_columns(language, note)), _rows(std::move(rows))
{
}

FiguresTable::FiguresTable(const records::RecordSet& set, const config::UnitCatalogue& units,
                           records::Language language, Note note, std::optional<double> photoperiod_h)
    : FiguresTable(rows_of(set, units, photoperiod_h), language, note)
{
}

std::size_t FiguresTable::figure_column(Figure figure)
{
    const auto& layout = figure_layout();
    for (std::size_t c = 0; c < layout.size(); ++c)
        if (layout[c].figure == figure && !layout[c].spread)
            return c;
    throw std::invalid_argument("unknown figure");
}

std::optional<std::size_t> FiguresTable::spread_column(Figure figure)
{
    const std::size_t c = figure_column(figure) + 1;
    const auto& layout = figure_layout();
    if (c < layout.size() && layout[c].spread)
        return c;
    return std::nullopt;
}

std::size_t FiguresTable::narrow_lines_column()
{
    return figure_layout().size();
}

std::size_t FiguresTable::negative_values_column()
{
    return narrow_lines_column() + 1;
}

std::size_t FiguresTable::peak_at_edge_column()
{
    return narrow_lines_column() + 2;
}

records::Cell FiguresTable::cell(std::size_t row, std::size_t column) const
{
    const FigureRow& figures = _rows.at(row);
    const SpectrumMetrics& metrics = figures.metrics;
    if (column == narrow_lines_column())
        return records::Cell::of_flag(metrics.narrow_lines);
    if (column == negative_values_column())
        return records::Cell::of_flag(metrics.negative_values);
    if (column == peak_at_edge_column())
        return records::Cell::of_flag(metrics.peak_nm && metrics.peak_bound != Bound::none);
    if (column > peak_at_edge_column())
        return {}; // the note's column
    if (figures.sentinel)
        return records::Cell::of(protocol::Value(*figures.sentinel));
    const ColumnOf of = figure_layout().at(column);
    const FigureInfo& info = figure_info(of.figure);
    if (of.spread) {
        if (const auto spread = figure_spread(metrics, of.figure))
            return number_cell(*spread, info.decimals);
        return {};
    }
    if (info.certainty == Certainty::needs_wider_range)
        return records::Cell::of_text(records::text(&records::Texts::needs_light_above_700, language()));
    if (const auto value = figure_value(metrics, of.figure))
        return number_cell(*value, info.decimals);
    return {};
}

} // namespace vx::colour
