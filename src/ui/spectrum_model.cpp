#include "ui/spectrum_model.h"

#include "records/sheets.h"
#include "records/value_text.h"
#include "ui/button_delegate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vx::ui {
namespace {
using records::SPECTRUM_POINTS;
} // namespace

SpectrumModel::SpectrumModel(const records::FamilyProfile& family, config::UnitCatalogue units, Language language,
                             QObject* parent)
    : QAbstractTableModel(parent), _family(family), _units(std::move(units)), _language(language)
{
    for (const std::string& title : records::spectrum_header(_family, _language))
        _titles << qstring(title);
    _titles << qtext(&Texts::curve_header, _language) << qtext(&Texts::operation_header, _language);
}

int SpectrumModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + static_cast<int>(_curves.size());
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

    const SpectrumCurve& curve = _curves[static_cast<std::size_t>(index.row() - 1)];
    if (column == curve_column())
        return role == Qt::CheckStateRole ? QVariant(curve.visible ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (column == operation_column()) {
        if (role == BUTTON_ROLE)
            return true;
        return text_role ? QVariant(qtext(&Texts::delete_button, _language)) : QVariant();
    }
    if (!text_role)
        return {};
    if (column == 0)
        return QString::number(curve.number);
    if (column == name_column())
        return curve.name;
    const int j = column - first_value_column();
    return value_text(j, curve.values[static_cast<std::size_t>(j)]);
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
            _curves[static_cast<std::size_t>(index.row() - 1)].visible = shown;
            emit dataChanged(index, index, {Qt::CheckStateRole});
            emit curves_changed();
        }
        return true;
    }
    if (role == Qt::EditRole && index.row() > 0 && index.column() == name_column()) {
        _curves[static_cast<std::size_t>(index.row() - 1)].name = value.toString();
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
        return true;
    }
    return false;
}

void SpectrumModel::set_unit_numbers(protocol::UnitNumbers unit_numbers)
{
    _unit_numbers = std::move(unit_numbers);
    _decimals.reset();
    try {
        decimals();
    } catch (const std::exception&) {
        // Known only once every spectral unit is: adding rows says so.
    }
    if (!_curves.empty())
        emit dataChanged(index(1, first_value_column()),
                         index(rowCount() - 1, first_value_column() + SPECTRUM_POINTS - 1),
                         {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
}

const std::vector<int>& SpectrumModel::decimals() const
{
    if (!_decimals) {
        std::vector<int> found;
        for (const records::SheetCell& cell :
             records::spectrum_cells(std::vector<double>(SPECTRUM_POINTS, 0.0), _unit_numbers, _units))
            found.push_back(cell.decimals);
        _decimals = std::move(found);
    }
    return *_decimals;
}

QString SpectrumModel::value_text(int j, double value) const
{
    // Rows are only added once their units are known; only new unit numbers given while rows
    // stand can leave a value without decimals, and it then reads in its shortest exact form.
    if (!_decimals)
        return qstring(records::shortest_value_text(value));
    return qstring(records::value_text(value, (*_decimals)[static_cast<std::size_t>(j)]));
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
        _curves.push_back(std::move(curve));
    }
    endInsertRows();
    emit curves_changed();
}

void SpectrumModel::remove_curve(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    _curves.erase(_curves.begin() + (row - 1));
    endRemoveRows();
    emit curves_changed();
}

void SpectrumModel::clear()
{
    // Rows removed rather than a reset, so the views keep their column setup.
    if (!_curves.empty()) {
        beginRemoveRows({}, 1, rowCount() - 1);
        _curves.clear();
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
    for (SpectrumCurve& curve : _curves)
        curve.visible = shown;
    emit dataChanged(index(0, curve_column()), index(rowCount() - 1, curve_column()), {Qt::CheckStateRole});
    emit curves_changed();
}

SpectrumModel::WidestRows SpectrumModel::widest_rows(const QFontMetricsF& metrics) const
{
    WidestRows rows(static_cast<std::size_t>(columnCount()));
    if (_curves.empty())
        return rows;
    const auto row_of = [this](SpectrumCurves::const_iterator curve) {
        return 1 + static_cast<int>(curve - _curves.begin());
    };
    const auto by_number = [](const SpectrumCurve& a, const SpectrumCurve& b) { return a.number < b.number; };
    rows[0].push_back(row_of(std::max_element(_curves.begin(), _curves.end(), by_number)));
    if (name_column() >= 0) {
        const auto by_name_width = [&metrics](const SpectrumCurve& a, const SpectrumCurve& b) {
            return metrics.horizontalAdvance(a.name) < metrics.horizontalAdvance(b.name);
        };
        rows[static_cast<std::size_t>(name_column())].push_back(
            row_of(std::max_element(_curves.begin(), _curves.end(), by_name_width)));
    }
    for (int j = 0; j < SPECTRUM_POINTS; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const auto by_value = [at](const SpectrumCurve& a, const SpectrumCurve& b) { return a.values[at] < b.values[at]; };
        const auto [lowest, highest] = std::minmax_element(_curves.begin(), _curves.end(), by_value);
        rows[static_cast<std::size_t>(first_value_column() + j)] = {row_of(lowest), row_of(highest)};
    }
    return rows;
}

records::Sheet SpectrumModel::sheet() const
{
    records::Sheet sheet;
    for (int column = 0; column < curve_column(); ++column)
        sheet.header.push_back(_titles[column].toStdString());
    sheet.rows.reserve(_curves.size());
    for (const SpectrumCurve& curve : _curves) {
        std::vector<records::SheetCell>& row = sheet.rows.emplace_back();
        row.push_back(records::SheetCell{std::to_string(curve.number), std::nullopt, 0});
        if (_family.keeps_names())
            row.push_back(records::SheetCell{curve.name.toStdString(), std::nullopt, 0});
        for (records::SheetCell& cell : records::spectrum_cells(curve.values, _unit_numbers, _units))
            row.push_back(std::move(cell));
    }
    return sheet;
}

} // namespace vx::ui
