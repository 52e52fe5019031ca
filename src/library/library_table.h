#pragma once
// Records kept in the library as one table: the meter's serial number and the time of the
// download, then the records table's columns, worked out from each record's raw bytes with
// today's rules. Records of different families or modes share the table: a column is shared by
// the layouts that read it alike (same key, unit and decimals), in the order first met; a record
// leaves the columns of other layouts empty.
#include "config/tables.h"
#include "library/stored_read.h"
#include "records/language.h"
#include "records/record_set.h"
#include "records/record_table.h"
#include "records/record_tables.h"

#include <QDateTime>

#include <memory>
#include <string>
#include <vector>

namespace vx::library {

struct SheetTables {
    const config::UnitCatalogue& units;
    const config::ProbeTable& probes;
};

// One read's records as a record set, decoded from their bytes. Throws UnsupportedLayout or the
// decoding failure of a broken record.
records::RecordSet record_set_of(const StoredRead& read, const std::vector<StoredRecord>& records,
                                 const config::ProbeTable& probes);

class LibraryTable final : public records::RecordTable {
public:
    // The catalogue in `tables` must outlive the table; the records are decoded here, a run of
    // records of one read at a time, so probe bands count as on the page. Throws as
    // record_set_of does.
    LibraryTable(const std::vector<StoredRecord>& records, const SheetTables& tables, records::Language language);
    ~LibraryTable() override;

    std::size_t rows() const override { return _rows; }
    records::Cell cell(std::size_t row, std::size_t column) const override;

private:
    struct Part;
    const Part& part_of(std::size_t row) const;

    std::vector<std::unique_ptr<Part>> _parts; // in row order
    std::size_t _rows = 0;
};

// "2026-03-01 09:30:00" in the computer's time zone.
std::string local_time_text(const QDateTime& time);

} // namespace vx::library
