#include "ui/spectrum_figures_model.h"

#include "colour/figures.h"
#include "ui/ui_texts.h"

#include <array>
#include <cmath>

namespace vx::ui {

namespace {

using colour::FiguresTable;

QString value_text(double value, int decimals)
{
    return qstring(colour::figure_number_text(value, decimals));
}

const colour::FigureInfo& info_at(int row)
{
    return colour::figure_catalogue().at(static_cast<std::size_t>(row));
}

QString signed_text(double value, int decimals)
{
    const QString text = value_text(value, decimals);
    return text.startsWith(u'-') ? text : QStringLiteral("+") + text;
}

constexpr std::array<std::size_t (*)(), 3> FLAG_COLUMNS = {
    &FiguresTable::narrow_lines_column, &FiguresTable::negative_values_column, &FiguresTable::peak_at_edge_column};

std::optional<double> meter_reading(const FiguresColumn& column, colour::Figure figure)
{
    switch (figure) {
    case colour::Figure::cct: return column.meter_cct_k;
    case colour::Figure::ra: return column.meter_ra;
    case colour::Figure::ppfd: return column.meter_ppfd;
    default: return std::nullopt;
    }
}

QString bound_mark(colour::Bound bound)
{
    switch (bound) {
    case colour::Bound::at_least: return qstring(colour::AT_LEAST_MARK) + QStringLiteral(" ");
    case colour::Bound::at_most: return qstring(colour::AT_MOST_MARK) + QStringLiteral(" ");
    case colour::Bound::none: break;
    }
    return {};
}

} // namespace

SpectrumFiguresModel::SpectrumFiguresModel(records::Language language, QObject* parent)
    : QAbstractTableModel(parent), _language(language)
{
    const FiguresTable titles({}, _language);
    for (const colour::FigureInfo& info : colour::figure_catalogue())
        _row_titles << qstring(titles.columns().at(FiguresTable::figure_column(info.figure)).title);
    for (const auto flag_column : FLAG_COLUMNS)
        _row_titles << qstring(titles.columns().at(flag_column()).title);
}

void SpectrumFiguresModel::set_columns(std::vector<FiguresColumn> columns)
{
    // Every cell's text once per change, not once per paint.
    std::vector<colour::FigureRow> rows;
    rows.reserve(columns.size());
    for (const FiguresColumn& column : columns)
        rows.push_back(column.figures);
    const FiguresTable table(std::move(rows), _language);
    std::vector<QStringList> texts;
    texts.reserve(columns.size());
    for (std::size_t curve = 0; curve < columns.size(); ++curve)
        texts.push_back(cell_texts(table, curve, columns[curve]));
    beginResetModel();
    _columns = std::move(columns);
    _texts = std::move(texts);
    endResetModel();
}

int SpectrumFiguresModel::narrow_lines_row()
{
    return static_cast<int>(colour::FIGURE_COUNT);
}

int SpectrumFiguresModel::negative_values_row()
{
    return narrow_lines_row() + 1;
}

int SpectrumFiguresModel::peak_at_edge_row()
{
    return narrow_lines_row() + 2;
}

int SpectrumFiguresModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : peak_at_edge_row() + 1;
}

int SpectrumFiguresModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

QStringList SpectrumFiguresModel::cell_texts(const FiguresTable& table, std::size_t curve,
                                             const FiguresColumn& column) const
{
    QStringList texts;
    const colour::SpectrumMetrics& metrics = column.figures.metrics;
    for (const colour::FigureInfo& info : colour::figure_catalogue()) {
        const std::size_t at = FiguresTable::figure_column(info.figure);
        const records::Cell cell = table.cell(curve, at);
        const std::string shown = table.text(curve, at);
        if (shown.empty()) {
            texts << qstring(colour::NO_FIGURE);
            continue;
        }
        QString text = qstring(shown);
        if (cell.kind == records::CellKind::number) {
            const auto spread_at = FiguresTable::spread_column(info.figure);
            const std::string spread = spread_at ? table.text(curve, *spread_at) : std::string();
            if (spread_at) {
                text = qstring(colour::ESTIMATE_MARK) + QStringLiteral(" ") + text;
                if (!info.unit.empty())
                    text += QStringLiteral(" ") + qstring(info.unit);
            } else {
                text = bound_mark(colour::figure_bound(metrics, info.figure)) + text;
            }
            if (!spread.empty())
                text += QStringLiteral(" (±%1)").arg(qstring(spread));
            // Only two numbers compare: a meter reading that is not one shows no difference.
            const std::optional<double> meter = meter_reading(column, info.figure);
            if (meter && std::isfinite(*meter))
                text += QStringLiteral(" (%1 %2, Δ %3)")
                            .arg(qtext(&Texts::meter_value, _language), value_text(*meter, info.decimals),
                                 signed_text(cell.number - *meter, info.decimals));
        }
        texts << text;
    }
    for (const auto flag_column : FLAG_COLUMNS)
        texts << qstring(table.text(curve, flag_column()));
    return texts;
}

QVariant SpectrumFiguresModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const colour::SpectrumMetrics& metrics = _columns[static_cast<std::size_t>(index.column())].figures.metrics;
    switch (role) {
    case Qt::DisplayRole:
        return _texts[static_cast<std::size_t>(index.column())].at(index.row());
    case Qt::ToolTipRole:
        if (index.row() == narrow_lines_row() && metrics.narrow_lines)
            return qtext(&Texts::narrow_lines_note, _language);
        if (index.row() == negative_values_row() && metrics.negative_values)
            return qtext(&Texts::negative_values_note, _language);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SpectrumFiguresModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < columnCount())
            return _columns[static_cast<std::size_t>(section)].title;
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return _row_titles.at(section);
    if (role != Qt::ToolTipRole)
        return {};
    if (section == narrow_lines_row())
        return qtext(&Texts::narrow_lines_note, _language);
    if (section == negative_values_row())
        return qtext(&Texts::negative_values_note, _language);
    if (section >= narrow_lines_row())
        return {};
    switch (info_at(section).certainty) {
    case colour::Certainty::estimate:
    case colour::Certainty::lower_bound: return qtext(&Texts::estimate_note, _language);
    case colour::Certainty::needs_wider_range: return qtext(&Texts::needs_light_above_700, _language);
    case colour::Certainty::exact: break;
    }
    return {};
}

} // namespace vx::ui
