/*
 * Presents library records as one table whose cells are worked out on request. The constructor
 * cuts the records into runs that share a read, decodes each run into a part with a table of its
 * own, and merges the parts' columns into one list. Each part keeps a map from the common columns
 * to its own. A cell request finds the part that holds the row, then goes through that map to the
 * part's table.
 */
#include "library/library_table.h"

#include "records/family_profiles.h"
#include "records/texts.h"

#include <algorithm>

namespace vx::library {

records::RecordSet record_set_of(const StoredRead& read, const std::vector<StoredRecord>& records,
                                 const config::ProbeTable& probes)
{
    records::RecordSet set;
    set.identity.serial_number = read.meter.serial_number;
    set.identity.meter_number = read.meter.meter_number;
    set.identity.firmware = read.meter.firmware;
    set.family = records::find_family(read.meter.family);
    set.unit_numbers = read.unit_numbers;
    set.mode = read.mode;
    // Must come before the loop below, which dereferences the family.
    if (!set.family) {
        throw records::UnsupportedLayout(read.meter.family, read.mode);
    }
    records::ProbeNamer namer(probes);
    for (const StoredRecord& record : records) {
        set.records.push_back(records::decode_record(record.raw, record.name, *set.family, namer, record.number));
    }
    return set;
}

std::string local_time_text(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

namespace {

constexpr std::size_t SERIAL_COLUMN = 0;
constexpr std::size_t DOWNLOADED_COLUMN = 1;

// Two layouts share a column only where its cells read alike.
bool same_column(const records::TableColumn& a, const records::TableColumn& b)
{
    // The title alone is not enough: columns with the same title but another unit or number of
    // decimals stay apart, so one column never mixes cells that read differently.
    return a.key == b.key && a.sheet_title == b.sheet_title && a.content == b.content && a.unit == b.unit &&
           a.decimals == b.decimals && a.sentinel_text == b.sentinel_text;
}

records::TableColumn text_column(records::TextId title, records::Language language)
{
    records::TableColumn column;
    column.title_id = title;
    column.title = column.sheet_title = std::string(records::text(title, language));
    // The key comes from the English title whatever the display language, so it stays the same
    // when the language changes.
    column.key = records::column_key(records::text(title, records::Language::English));
    column.content = records::ColumnContent::name;
    return column;
}

} // namespace

// The records of one read, in a row of their own table.
struct LibraryTable::Part {
    records::RecordSet set;
    // Built from `set` above. Parts are held by pointer, so the set keeps its address while the
    // list of parts grows, and being declared later the table is destroyed before it.
    std::unique_ptr<records::RecordsTable> table;
    // If the library table has serial, download, A, B and C, and this part has only B and C, this
    // holds -1, -1, -1, 0, 1.
    std::vector<int> source; // per column of the library table: the part's column, or -1
    std::string serial;
    std::string downloaded;
    // Row of the library table where this part begins; part_of() searches by it, so parts must
    // stay in ascending order.
    std::size_t first_row = 0;
};

LibraryTable::LibraryTable(const std::vector<StoredRecord>& records, const SheetTables& tables,
                           records::Language language)
    : RecordTable(language, {text_column(&records::Texts::library_serial_column, language),
                             text_column(&records::Texts::library_downloaded_column, language)})
{
    auto& columns = mutable_columns();
    for (std::size_t start = 0; start < records.size();) {
        std::size_t end = start + 1;
        while (end < records.size() && records[end].read->id == records[start].read->id) {
            ++end;
        }
        const std::vector<StoredRecord> run(records.begin() + static_cast<std::ptrdiff_t>(start),
                                            records.begin() + static_cast<std::ptrdiff_t>(end));
        const StoredRead& read = *run.front().read;
        auto part = std::make_unique<Part>();
        part->set = record_set_of(read, run, tables.probes);
        part->table = std::make_unique<records::RecordsTable>(part->set, tables.units, language);
        part->serial = std::to_string(read.meter.serial_number);
        part->downloaded = local_time_text(read.downloaded_at);
        part->first_row = _rows;
        const auto& own = part->table->columns();
        for (std::size_t c = 0; c < own.size(); ++c) {
            // The search starts after the serial and download columns, so a part's own column is
            // never merged into those two.
            auto found = std::find_if(columns.begin() + 2, columns.end(),
                                      [&](const records::TableColumn& column) { return same_column(column, own[c]); });
            // Taken before push_back(), which can invalidate `found`. When nothing matched, this
            // is the old size of the list, which is the index the new column gets.
            const auto at = static_cast<std::size_t>(found - columns.begin());
            if (found == columns.end()) {
                columns.push_back(own[c]);
            }
            // Columns are only ever added, so this never cuts the map; new places start as -1.
            part->source.resize(columns.size(), -1);
            part->source[at] = static_cast<int>(c);
        }
        _rows += run.size();
        _parts.push_back(std::move(part));
        start = end;
    }
    for (auto& part : _parts) {
        // Later parts may have added columns after a part was mapped. Filling those up with -1
        // lets cell() index any part with any column of the table.
        part->source.resize(columns.size(), -1);
    }
}

// Defaulted here, where Part is a complete type; the unique_ptrs in the header could not destroy
// it there.
LibraryTable::~LibraryTable() = default;

// Finds the first part that begins after `row` and steps back one. With parts beginning at rows 0,
// 3 and 5, row 4 stops at the part of 5 and returns the part of 3. `row` must be below rows(); an
// empty table has no part to step back to.
const LibraryTable::Part& LibraryTable::part_of(std::size_t row) const
{
    const auto after = std::upper_bound(_parts.begin(), _parts.end(), row,
                                        [](std::size_t r, const auto& part) { return r < part->first_row; });
    return **std::prev(after);
}

records::Cell LibraryTable::cell(std::size_t row, std::size_t column) const
{
    const Part& part = part_of(row);
    if (column == SERIAL_COLUMN) {
        return records::Cell::of_text(part.serial);
    }
    if (column == DOWNLOADED_COLUMN) {
        return records::Cell::of_text(part.downloaded);
    }
    const int source = part.source.at(column);
    // An empty cell stands for a column this part's layout does not have. Otherwise the row is
    // counted from the start of the part: row 4 in a part beginning at 3 is its row 1. A column
    // out of range makes at() above throw.
    return source < 0 ? records::Cell{} : part.table->cell(row - part.first_row, static_cast<std::size_t>(source));
}

} // namespace vx::library
