#pragma once
// The records of the measurement library as a table model: the ids the filter passes are held,
// the records themselves are read a page at a time as the view asks for them, so a library of a
// million records opens as fast as one of ten. The cells are the records table's, worked out
// from each record's raw bytes, after the meter, download time, number, tags and note.
#include "config/tables.h"
#include "library/library.h"
#include "ui/ui_texts.h"

#include <QAbstractTableModel>

#include <map>
#include <string>
#include <vector>

namespace vx::ui {

class LibraryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Columns before the records table's own.
    enum Column { serial_column, downloaded_column, number_column, tags_column, note_column, first_value_column };

    LibraryModel(library::Library& library, const config::UnitCatalogue& units, const config::ProbeTable& probes,
                 Language language, QObject* parent = nullptr);

    // Reads the ids the filter passes again, in the order asked for; forgets the pages read.
    void set_filter(const library::RecordFilter& filter);
    void reload();
    void set_language(Language language);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Columns kept in the library sort there; a column of measured values sorts nothing.
    void sort(int column, Qt::SortOrder order) override;

    std::int64_t id(int row) const { return _ids.at(static_cast<std::size_t>(row)); }
    const library::StoredRecord& record(int row) const;
    std::int64_t size() const { return static_cast<std::int64_t>(_ids.size()); }

private:
    struct Page {
        std::vector<library::StoredRecord> records;
        std::vector<std::vector<std::string>> cells; // texts, by the model's value titles
    };
    const Page& page(std::size_t number) const;
    void find_value_titles();

    library::Library& _library;
    const config::UnitCatalogue& _units;
    const config::ProbeTable& _probes;
    Language _language;
    library::RecordFilter _filter;
    library::Sort _sort;
    std::vector<std::int64_t> _ids;
    std::vector<std::string> _value_titles;
    mutable std::map<std::size_t, Page> _pages; // the last pages read, a few at most
};

} // namespace vx::ui
