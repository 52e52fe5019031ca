#pragma once
// The colour figures of one or more spectra as a table: one row per figure (and one per flag:
// narrow lines, negative values or noise, peak at the range edge), one column per curve.
// Estimates read "≈ 3303 K (±12)": the mark, the number with its unit and the spread between
// the two rules for light outside 400-700 nm; their title carries "≈" and the reason is their
// tooltip. Where the meter measured the colour temperature, Ra or PPFD itself, the cell shows
// its value and the difference beside the computed one.
#include "colour/figure_table.h"
#include "records/language.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vx::ui {

struct FiguresColumn {
    QString title;                     // the curve's number or name
    colour::FigureRow figures;
    std::optional<double> meter_cct_k; // the record's own CCT, where its layout has one
    std::optional<double> meter_ra;    // the record's own Ra, where its layout has one
    std::optional<double> meter_ppfd;  // the record's own PPFD, where its layout has one
};

class SpectrumFiguresModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpectrumFiguresModel(records::Language language, QObject* parent = nullptr);

    void set_columns(std::vector<FiguresColumn> columns);
    const std::vector<FiguresColumn>& columns() const { return _columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows of the flags, after the figures.
    static int narrow_lines_row();
    static int negative_values_row();
    static int peak_at_edge_row();

private:
    // One per row: the table's text ("—" where there is none) with an estimate's mark, unit and
    // spread, and beside a figure the meter measured itself, its value and the difference.
    QStringList cell_texts(const colour::FiguresTable& table, std::size_t curve, const FiguresColumn& column) const;

    records::Language _language;
    QStringList _row_titles;
    std::vector<FiguresColumn> _columns;
    std::vector<QStringList> _texts; // the cells' texts, column by column
};

} // namespace vx::ui
