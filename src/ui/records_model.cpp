#include "ui/records_model.h"

#include "ui/button_delegate.h"

#include <iterator>

namespace vx::ui {

RecordsModel::RecordsModel(config::UnitCatalogue units, QObject* parent)
    : QAbstractTableModel(parent), _units(std::move(units))
{
    read_table();
}

int RecordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_set.records.size());
}

int RecordsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_headers.size());
}

int RecordsModel::name_column() const
{
    return _set.family && _set.family->keeps_names() ? 0 : -1;
}

void RecordsModel::read_table()
{
    try {
        _table = std::make_unique<records::RecordsTable>(_set, _units, _language);
    } catch (const records::UnsupportedLayout&) {
        _table.reset(); // no instrument, or a mode without a layout: every cell stays empty
    }
}

std::unique_ptr<records::RecordTable> RecordsModel::table_of(const records::RecordSet& set) const
{
    return std::make_unique<records::RecordsTable>(set, _units, _language);
}

QVariant RecordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const bool operation = index.column() == operation_column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        if (operation)
            return qtext(&Texts::delete_button, _language);
        // A column the rows' layout does not have (the instrument was identified anew in another
        // mode) stays empty, as a cell never filled.
        if (!_table || static_cast<std::size_t>(index.column()) >= _table->column_count())
            return QString();
        return qstring(_table->text(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())));
    case Qt::TextAlignmentRole:
        // Names are left as the toolkit aligns them; measured values are centred.
        if (operation || index.column() == name_column())
            return {};
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case BUTTON_ROLE:
        return operation;
    default:
        return {};
    }
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section >= 0 && section < _headers.size() ? QVariant(_headers[section]) : QVariant();
    return QAbstractTableModel::headerData(section, orientation, role); // rows count from 1
}

Qt::ItemFlags RecordsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == name_column())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != name_column() || index.row() >= rowCount())
        return false;
    _set.records[static_cast<std::size_t>(index.row())].name = value.toString().toStdString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
    return true;
}

void RecordsModel::set_headers(const QStringList& headers)
{
    if (headers.size() == _headers.size()) {
        _headers = headers;
        if (!_headers.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(_headers.size()) - 1);
        return;
    }
    beginResetModel();
    _headers = headers;
    endResetModel();
}

void RecordsModel::set_language(Language language)
{
    _language = language;
    read_table();
    // Only what is drawn from the language changes: no-flicker cells and the delete buttons.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole, Qt::AccessibleTextRole});
}

void RecordsModel::set_units(config::UnitCatalogue units)
{
    _units = std::move(units);
    read_table();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RecordsModel::set_context(const records::FamilyProfile* family, const protocol::UnitNumbers& unit_numbers,
                               int mode)
{
    _set.family = family;
    _set.unit_numbers = unit_numbers;
    _set.mode = mode;
    read_table();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RecordsModel::append(std::vector<records::Record> records)
{
    if (!_set.records.empty()) {
        reserve(records.size());
        append(std::span(records));
        return;
    }
    if (records.empty())
        return;
    beginInsertRows({}, 0, static_cast<int>(records.size()) - 1);
    _set.records = std::move(records); // a read's rows: taken over, not copied
    endInsertRows();
}

void RecordsModel::append(std::span<records::Record> records)
{
    if (records.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    std::move(records.begin(), records.end(), std::back_inserter(_set.records));
    endInsertRows();
}

void RecordsModel::remove_row(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    _set.records.erase(_set.records.begin() + row);
    endRemoveRows();
}

void RecordsModel::clear()
{
    beginResetModel();
    _set.records.clear();
    _set.records.shrink_to_fit();
    endResetModel();
}

} // namespace vx::ui
