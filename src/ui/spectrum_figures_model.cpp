#include "ui/spectrum_figures_model.h"

#include "colour/figures.h"
#include "records/value_text.h"
#include "ui/ui_texts.h"

#include <cmath>

namespace vx::ui {

namespace {

QString value_text(double value, int decimals)
{
    return qstring(records::value_text(value, decimals));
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

} // namespace

SpectrumFiguresModel::SpectrumFiguresModel(records::Language language, QObject* parent)
    : QAbstractTableModel(parent), _language(language)
{
    const colour::FiguresTable titles({}, _language);
    for (const records::TableColumn& column : titles.columns())
        _row_titles << qstring(column.title);
}

void SpectrumFiguresModel::set_columns(std::vector<FiguresColumn> columns)
{
    // Every cell's text once per change, not once per paint.
    std::vector<colour::FigureRow> rows;
    rows.reserve(columns.size());
    for (const FiguresColumn& column : columns)
        rows.push_back(column.figures);
    const colour::FiguresTable table(std::move(rows), _language);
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

int SpectrumFiguresModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : narrow_lines_row() + 1;
}

int SpectrumFiguresModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

QStringList SpectrumFiguresModel::cell_texts(const colour::FiguresTable& table, std::size_t curve,
                                             const FiguresColumn& column) const
{
    QStringList texts;
    for (std::size_t row = 0; row < table.column_count(); ++row) {
        const std::string shown = table.text(curve, row);
        QString text = shown.empty() ? qstring(colour::NO_FIGURE) : qstring(shown);
        if (static_cast<int>(row) != narrow_lines_row()) {
            const colour::FigureInfo& info = info_at(static_cast<int>(row));
            const records::Cell cell = table.cell(curve, row);
            const std::optional<double> meter = info.figure == colour::Figure::cct ? column.meter_cct_k
                                                : info.figure == colour::Figure::ra ? column.meter_ra
                                                                                    : std::nullopt;
            // Only two numbers compare: a meter reading that is not one shows no difference.
            if (cell.kind == records::CellKind::number && meter && std::isfinite(*meter))
                text += QStringLiteral(" (%1 %2, Δ %3)")
                            .arg(qtext(&Texts::meter_value, _language), value_text(*meter, info.decimals),
                                 signed_text(cell.number - *meter, info.decimals));
        }
        texts << text;
    }
    return texts;
}

QVariant SpectrumFiguresModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const FiguresColumn& column = _columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return _texts[static_cast<std::size_t>(index.column())].at(index.row());
    case Qt::ToolTipRole:
        if (index.row() == narrow_lines_row() && column.figures.metrics.narrow_lines)
            return qtext(&Texts::narrow_lines_note, _language);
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
    if (section == narrow_lines_row())
        return role == Qt::ToolTipRole ? qtext(&Texts::narrow_lines_note, _language) : QVariant();
    const colour::FigureInfo& info = info_at(section);
    if (role == Qt::ToolTipRole && info.estimate)
        return qtext(&Texts::estimate_note, _language);
    return {};
}

} // namespace vx::ui
