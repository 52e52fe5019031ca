#pragma once
// The records table's model: the record set of the page, shown through the layout of its family
// and mode, the units of its unit numbers and the language of the page. Cell texts are made when
// asked, so a language switch changes what cells read without touching any record: a name stays
// what it is. The last column holds each row's delete button ("删除"/"Delete").
#include "config/tables.h"
#include "records/record_set.h"
#include "records/record_tables.h"
#include "ui/ui_texts.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

namespace vx::ui {

class RecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsModel(config::UnitCatalogue units, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only a name can be set, and only as text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The column titles, the operation column's last. A new count of columns resets the view.
    void set_headers(const QStringList& headers);
    const QStringList& headers() const { return _headers; }
    void set_language(Language language);
    Language language() const { return _language; }

    // The unit catalogue the cells take their decimals from.
    void set_units(config::UnitCatalogue units);
    const config::UnitCatalogue& units() const { return _units; }
    // The instrument, unit numbers and mode the rows are read by; the rows stay.
    void set_context(const records::FamilyProfile* family, const protocol::UnitNumbers& unit_numbers, int mode);
    // Appends records in one step (one row insertion for all of them).
    void append(std::vector<records::Record> records);
    // Appends records moved out of `records` in one step.
    void append(std::span<records::Record> records);
    // Room for `more` rows, so that rows appended in steps never move the rows before them.
    void reserve(std::size_t more) { _set.records.reserve(_set.records.size() + more); }
    void remove_row(int row);
    // All rows go in one model reset; the columns stay.
    void clear();

    const records::RecordSet& record_set() const { return _set; }
    int operation_column() const { return static_cast<int>(_headers.size()) - 1; }
    // The name column, or -1 for a family without names.
    int name_column() const;
    // The records table the rows show (every column but the operation column), over `set`: the
    // page's own records, or a copy of them that a file is written from. Throws
    // records::UnsupportedLayout when the set has no layout.
    std::unique_ptr<records::RecordTable> table_of(const records::RecordSet& set) const;

private:
    void read_table(); // after a change of what the cells are read by

    records::RecordSet _set;
    config::UnitCatalogue _units;
    Language _language = records::FIRST_LANGUAGE;
    QStringList _headers;
    std::unique_ptr<records::RecordsTable> _table; // over _set; none while it has no layout
};

} // namespace vx::ui
