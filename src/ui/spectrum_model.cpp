#include "ui/spectrum_model.h"

#include "records/record_tables.h"
#include "ui/button_delegate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vx::ui {

bool SpectrumCurve::has_figures() const
{
    return missing.empty() && std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

SpectrumCurve curve_of(const records::Spectrum& spectrum, QString name, colour::RecordReadings readings)
{
    SpectrumCurve curve{spectrum.shown_values(), true, std::move(name), 0, readings, {}};
    for (std::size_t j = 0; j < spectrum.values.size(); ++j)
        if (const auto kind = spectrum.values[j].sentinel())
            curve.missing.push_back({static_cast<int>(j), *kind});
    return curve;
}

namespace {
constexpr int SPECTRUM_POINTS = records::METER_GRID.points;

// A cell of the spectral table for a curve: its number, its name, or a point (the sentinel
// where the meter stored one).
records::Cell curve_cell(const SpectrumCurve& curve, const std::string& name, int column, int first_point)
{
    if (column >= first_point) {
        const int j = column - first_point;
        for (const MissingPoint& missing : curve.missing)
            if (missing.point == j)
                return records::Cell::of(protocol::Value(missing.kind));
        return records::Cell::of_number(curve.values.at(static_cast<std::size_t>(j)));
    }
    if (column == 0)
        return records::Cell::of_number(curve.number);
    return records::Cell::of_text(name);
}

// The spectral table over a list of curves, for the export.
class CurvesTable final : public records::RecordTable {
public:
    CurvesTable(const SpectrumCurves& curves, std::vector<records::TableColumn> columns, Language language,
                int first_point)
        : RecordTable(language, std::move(columns)), _curves(curves), _first_point(first_point)
    {
        _names.reserve(curves.size());
        for (const SpectrumCurve& curve : curves)
            _names.push_back(curve.name.toStdString());
    }
    std::size_t rows() const override { return _curves.size(); }
    records::Cell cell(std::size_t row, std::size_t column) const override
    {
        return curve_cell(_curves.at(row), _names[row], static_cast<int>(column), _first_point);
    }

private:
    const SpectrumCurves& _curves;
    std::vector<std::string> _names; // UTF-8
    int _first_point;
};
} // namespace

SpectrumModel::SpectrumModel(const records::FamilyProfile& family, config::UnitCatalogue units, Language language,
                             QObject* parent)
    : QAbstractTableModel(parent), _family(family), _units(std::move(units)), _language(language),
      _columns(records::spectrum_table_columns(_family, _unit_numbers, _units, _language))
{
    for (const records::TableColumn& column : _columns)
        _titles << qstring(column.title);
    _titles << qtext(&Texts::curve_header, _language) << qtext(&Texts::operation_header, _language);
}

int SpectrumModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + static_cast<int>(_curves->size());
}

int SpectrumModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_titles.size());
}

QVariant SpectrumModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int column = index.column();
    const bool text_role = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole;
    if (index.row() == 0) {
        if (text_role)
            return _titles[column];
        if (role == Qt::TextAlignmentRole && column != curve_column())
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role == Qt::CheckStateRole && column == curve_column())
            return _all_shown ? Qt::Checked : Qt::Unchecked;
        return {};
    }

    const SpectrumCurve& curve = (*_curves)[static_cast<std::size_t>(index.row() - 1)];
    if (column == curve_column())
        return role == Qt::CheckStateRole ? QVariant(curve.visible ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (column == operation_column()) {
        if (role == BUTTON_ROLE)
            return true;
        return text_role ? QVariant(qtext(&Texts::delete_button, _language)) : QVariant();
    }
    if (!text_role)
        return {};
    if (column == name_column())
        return curve.name;
    return qstring(records::cell_text(curve_cell(curve, {}, column, first_value_column()),
                                      _columns[static_cast<std::size_t>(column)], _language));
}

Qt::ItemFlags SpectrumModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return flags;
    if (index.column() == curve_column())
        flags |= Qt::ItemIsUserCheckable;
    else if (index.row() > 0 && index.column() == name_column())
        flags |= Qt::ItemIsEditable; // opened only by a double-click (the view has no edit triggers)
    return flags;
}

bool SpectrumModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    if (role == Qt::CheckStateRole && index.column() == curve_column()) {
        const bool shown = value.value<Qt::CheckState>() == Qt::Checked;
        if (index.row() == 0) {
            show_all(shown);
        } else {
            // The all-curves switch keeps its state: it only says what its last click did.
            (*_curves)[static_cast<std::size_t>(index.row() - 1)].visible = shown;
            emit dataChanged(index, index, {Qt::CheckStateRole});
            emit curves_changed();
        }
        return true;
    }
    if (role == Qt::EditRole && index.row() > 0 && index.column() == name_column()) {
        (*_curves)[static_cast<std::size_t>(index.row() - 1)].name = value.toString();
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
        return true;
    }
    return false;
}

void SpectrumModel::set_unit_numbers(protocol::UnitNumbers unit_numbers)
{
    _unit_numbers = std::move(unit_numbers);
    _columns = records::spectrum_table_columns(_family, _unit_numbers, _units, _language);
    _decimals.reset();
    try {
        decimals();
    } catch (const std::exception&) {
        // Known only once every spectral unit is: adding rows says so.
    }
    if (!_curves->empty())
        emit dataChanged(index(1, first_value_column()),
                         index(rowCount() - 1, first_value_column() + SPECTRUM_POINTS - 1),
                         {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
}

const std::vector<int>& SpectrumModel::decimals() const
{
    // Rows are only added once their units are known; only new unit numbers given while rows
    // stand can leave a value without decimals, and it then reads in its shortest exact form.
    if (!_decimals)
        _decimals = records::spectrum_decimals(_unit_numbers, _units);
    return *_decimals;
}

void SpectrumModel::append(std::vector<SpectrumCurve> curves)
{
    if (curves.empty())
        return;
    for (const SpectrumCurve& curve : curves)
        if (curve.values.size() != SPECTRUM_POINTS)
            throw std::invalid_argument("a spectrum holds 31 values");
    decimals(); // throws before any row is added

    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(curves.size()) - 1);
    int number = first;
    for (SpectrumCurve& curve : curves) {
        curve.number = number++; // not renumbered when rows above go
        _curves->push_back(std::move(curve));
    }
    endInsertRows();
    emit curves_changed();
}

void SpectrumModel::remove_curve(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    _curves->erase(_curves->begin() + (row - 1));
    endRemoveRows();
    emit curves_changed();
}

void SpectrumModel::clear()
{
    // Rows removed rather than a reset, so the views keep their column setup.
    if (!_curves->empty()) {
        beginRemoveRows({}, 1, rowCount() - 1);
        _curves->clear();
        endRemoveRows();
    }
    if (!_all_shown) {
        _all_shown = true;
        emit dataChanged(index(0, curve_column()), index(0, curve_column()), {Qt::CheckStateRole});
    }
    emit curves_changed();
}

void SpectrumModel::show_all(bool shown)
{
    _all_shown = shown;
    for (SpectrumCurve& curve : *_curves)
        curve.visible = shown;
    emit dataChanged(index(0, curve_column()), index(rowCount() - 1, curve_column()), {Qt::CheckStateRole});
    emit curves_changed();
}

SpectrumModel::WidestRows SpectrumModel::widest_rows(const QFontMetricsF& metrics) const
{
    WidestRows rows(static_cast<std::size_t>(columnCount()));
    if (_curves->empty())
        return rows;
    const auto row_of = [this](SpectrumCurves::const_iterator curve) {
        return 1 + static_cast<int>(curve - _curves->begin());
    };
    const auto by_number = [](const SpectrumCurve& a, const SpectrumCurve& b) { return a.number < b.number; };
    rows[0].push_back(row_of(std::max_element(_curves->begin(), _curves->end(), by_number)));
    if (name_column() >= 0) {
        const auto by_name_width = [&metrics](const SpectrumCurve& a, const SpectrumCurve& b) {
            return metrics.horizontalAdvance(a.name) < metrics.horizontalAdvance(b.name);
        };
        rows[static_cast<std::size_t>(name_column())].push_back(
            row_of(std::max_element(_curves->begin(), _curves->end(), by_name_width)));
    }
    for (int j = 0; j < SPECTRUM_POINTS; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const auto by_value = [at](const SpectrumCurve& a, const SpectrumCurve& b) { return a.values[at] < b.values[at]; };
        const auto [lowest, highest] = std::minmax_element(_curves->begin(), _curves->end(), by_value);
        rows[static_cast<std::size_t>(first_value_column() + j)] = {row_of(lowest), row_of(highest)};
    }
    return rows;
}

std::unique_ptr<records::RecordTable> SpectrumModel::table_of(const SpectrumCurves& curves) const
{
    std::vector<records::TableColumn> columns = _columns;
    return std::make_unique<CurvesTable>(curves, std::move(columns), _language, first_value_column());
}

} // namespace vx::ui
