#pragma once
// The spectral table's model: one list of curves (the dialog's records as spectra), shown as a
// header row followed by one row per curve, and drawn as it is by the chart. Row 0 carries the
// column titles, with the all-curves switch in the curve column; a data row shows its number,
// its name (families that keep names), its 31 values with the decimals of their units, its
// curve switch (a checkable cell) and its delete button ("删除"/"Delete", painted by a delegate).
#include "config/tables.h"
#include "protocol/queries.h"
#include "records/family_profiles.h"
#include "records/record_table.h"
#include "ui/spectrum_curve.h"
#include "ui/ui_texts.h"

#include <QAbstractTableModel>
#include <QFontMetricsF>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vx::ui {

class SpectrumModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SpectrumModel(const records::FamilyProfile& family, config::UnitCatalogue units, Language language,
                  QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A curve switch takes a check state (row 0: every curve), a name cell a text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The unit numbers behind the values' decimals; the rows stay.
    void set_unit_numbers(protocol::UnitNumbers unit_numbers);
    // Appends curves in one step, each numbered by the row it lands in. Throws (and adds
    // nothing) when a curve does not hold 31 values (std::invalid_argument) or a spectral unit
    // is not in the catalogue (records::SpectrumUnitError).
    void append(std::vector<SpectrumCurve> curves);
    void remove_curve(int row);
    // Back to the header row alone, the all-curves switch on.
    void clear();
    void show_all(bool shown);

    const SpectrumCurves& curves() const { return *_curves; }
    // The same list, shared: the chart and the diagram draw it as it changes, however long
    // either of them lives.
    std::shared_ptr<const SpectrumCurves> shared_curves() const { return _curves; }
    bool all_shown() const { return _all_shown; }
    int name_column() const { return _family.keeps_names() ? 1 : -1; }
    int first_value_column() const { return _family.keeps_names() ? 2 : 1; }
    int curve_column() const { return static_cast<int>(_titles.size()) - 2; }
    int operation_column() const { return static_cast<int>(_titles.size()) - 1; }
    const QStringList& titles() const { return _titles; }
    // Per column, the rows whose cells read longest: the highest number, the name widest in
    // `metrics`, each spectral column's largest and smallest value (most digits, minus sign).
    // Empty lists while there are no rows, and for the curve and operation columns.
    using WidestRows = std::vector<std::vector<int>>;
    WidestRows widest_rows(const QFontMetricsF& metrics) const;
    // The spectral table the rows show (every column but the curve and operation columns), over
    // `curves`: the model's own, or a copy of them that a file is written from.
    std::unique_ptr<records::RecordTable> table_of(const SpectrumCurves& curves) const;

signals:
    // Any change the chart draws: rows added or removed, a curve switched.
    void curves_changed();

private:
    const std::vector<int>& decimals() const; // throws when a spectral unit is unknown

    const records::FamilyProfile& _family;
    const config::UnitCatalogue _units;
    const Language _language;
    protocol::UnitNumbers _unit_numbers;
    mutable std::optional<std::vector<int>> _decimals; // of the spectral units, once known
    std::vector<records::TableColumn> _columns;        // the spectral table's
    QStringList _titles;
    std::shared_ptr<SpectrumCurves> _curves = std::make_shared<SpectrumCurves>();
    bool _all_shown = true;
};

} // namespace vx::ui
