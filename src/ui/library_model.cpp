#include "ui/library_model.h"

#include "library/library_table.h"
#include "records/family_profiles.h"
#include "records/record_tables.h"

#include <algorithm>
#include <set>

namespace vx::ui {
namespace {

constexpr std::size_t PAGE_ROWS = 256;
constexpr std::size_t PAGES_KEPT = 16;

} // namespace

LibraryModel::LibraryModel(library::Library& library, const config::UnitCatalogue& units,
                           const config::ProbeTable& probes, Language language, QObject* parent)
    : QAbstractTableModel(parent), _library(library), _units(units), _probes(probes), _language(language)
{
    reload();
}

void LibraryModel::set_filter(const library::RecordFilter& filter)
{
    _filter = filter;
    reload();
}

void LibraryModel::reload()
{
    beginResetModel();
    _pages.clear();
    _ids = _library.record_ids(_filter, _sort);
    find_value_titles();
    endResetModel();
}

void LibraryModel::set_language(Language language)
{
    _language = language;
    reload();
}

// The titles of every layout among the reads the filter may pass, each once, in the order met.
void LibraryModel::find_value_titles()
{
    _value_titles.clear();
    std::set<std::pair<int, int>> layouts;
    for (const library::StoredRead& read : _library.reads()) {
        if ((_filter.family && read.meter.family != *_filter.family) ||
            (_filter.serial_number && read.meter.serial_number != *_filter.serial_number) ||
            !layouts.emplace(read.meter.family, read.mode).second) {
            continue;
        }
        try {
            const records::RecordSet empty = library::record_set_of(read, {}, _probes);
            const records::RecordsTable table(empty, _units, _language);
            for (const records::TableColumn& column : table.columns()) {
                const std::string& title = column.sheet_title;
                if (std::find(_value_titles.begin(), _value_titles.end(), title) == _value_titles.end()) {
                    _value_titles.push_back(title);
                }
            }
        } catch (const std::exception&) {
            // A layout this program does not know: its records show their kept columns only.
        }
    }
}

const LibraryModel::Page& LibraryModel::page(std::size_t number) const
{
    if (auto found = _pages.find(number); found != _pages.end()) {
        return found->second;
    }
    if (_pages.size() >= PAGES_KEPT) {
        _pages.erase(_pages.begin()->first == number ? std::next(_pages.begin()) : _pages.begin());
    }
    const std::size_t first = number * PAGE_ROWS;
    const std::size_t count = std::min(PAGE_ROWS, _ids.size() - first);
    Page loaded;
    loaded.records = _library.records(std::span(_ids).subspan(first, count));
    const library::LibraryTable table(loaded.records, {_units, _probes}, _language);
    std::vector<std::ptrdiff_t> place; // per column of the table, its value title's place or -1
    for (const records::TableColumn& column : table.columns()) {
        const auto at = std::find(_value_titles.begin(), _value_titles.end(), column.sheet_title);
        place.push_back(at == _value_titles.end() ? -1 : at - _value_titles.begin());
    }
    for (std::size_t r = 0; r < table.rows(); ++r) {
        std::vector<std::string> cells(_value_titles.size());
        for (std::size_t c = 2; c < table.column_count(); ++c) {
            if (place[c] >= 0) {
                cells[static_cast<std::size_t>(place[c])] = table.text(r, c);
            }
        }
        loaded.cells.push_back(std::move(cells));
    }
    return _pages.emplace(number, std::move(loaded)).first->second;
}

const library::StoredRecord& LibraryModel::record(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    const Page& p = page(r / PAGE_ROWS);
    return p.records.at(r % PAGE_ROWS);
}

int LibraryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_ids.size());
}

int LibraryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : first_value_column + static_cast<int>(_value_titles.size());
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::ToolTipRole)) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == note_column ? QVariant() : QVariant(Qt::AlignCenter);
    }
    const auto r = static_cast<std::size_t>(index.row());
    const Page* p = nullptr;
    try {
        p = &page(r / PAGE_ROWS);
    } catch (const std::exception&) {
        return {}; // the library went away under the view; the next reload says why
    }
    if (r % PAGE_ROWS >= p->records.size()) {
        return {};
    }
    const library::StoredRecord& record = p->records[r % PAGE_ROWS];
    switch (index.column()) {
    case serial_column:
        return QString::number(record.read->meter.serial_number);
    case downloaded_column:
        return record.read->downloaded_at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case number_column:
        return QString::number(record.number);
    case tags_column: {
        QStringList tags;
        for (const std::string& tag : record.tags) {
            tags << QString::fromStdString(tag);
        }
        return tags.join(QStringLiteral(", "));
    }
    case note_column:
        return QString::fromStdString(record.note);
    default:
        break;
    }
    const auto c = static_cast<std::size_t>(index.column() - first_value_column);
    const auto& cells = p->cells[r % PAGE_ROWS];
    return c < cells.size() ? QString::fromStdString(cells[c]) : QString();
}

QVariant LibraryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    switch (section) {
    case serial_column:
        return qtext(&Texts::library_serial_column, _language);
    case downloaded_column:
        return qtext(&Texts::library_downloaded_column, _language);
    case number_column:
        return qtext(&Texts::number_header, _language);
    case tags_column:
        return qtext(&Texts::library_tags_column, _language);
    case note_column:
        return qtext(&Texts::library_note_column, _language);
    default:
        break;
    }
    const auto c = static_cast<std::size_t>(section - first_value_column);
    return c < _value_titles.size() ? QString::fromStdString(_value_titles[c]) : QVariant();
}

void LibraryModel::sort(int column, Qt::SortOrder order)
{
    library::Sort sort{library::SortKey::downloaded, order == Qt::DescendingOrder};
    switch (column) {
    case serial_column:
        sort.key = library::SortKey::meter;
        break;
    case downloaded_column:
        break;
    case number_column:
        sort.key = library::SortKey::number;
        break;
    case note_column:
        sort.key = library::SortKey::note;
        break;
    default:
        // The name column sorts by name; measured values are worked out per page, not kept.
        if (column >= first_value_column &&
            _value_titles[static_cast<std::size_t>(column - first_value_column)] ==
                std::string(records::text(&Texts::name_header, _language))) {
            sort.key = library::SortKey::name;
            break;
        }
        return;
    }
    _sort = sort;
    reload();
}

} // namespace vx::ui
