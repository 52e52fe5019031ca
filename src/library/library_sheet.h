#pragma once
// Records kept in the library as a table: the records table's cells, worked out from each
// record's raw bytes with today's rules, after the meter's serial number and the time of the
// download. Records of different families or modes share one table: each column once, by title,
// in the order first met; a record leaves the columns of other layouts empty.
#include "config/tables.h"
#include "library/stored_read.h"

#include <QDateTime>
#include "records/language.h"
#include "records/record_set.h"
#include "records/sheet.h"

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

records::Sheet library_sheet(const std::vector<StoredRecord>& records, const SheetTables& tables,
                             records::Language language);

// "2026-03-01 09:30:00" in the computer's time zone.
std::string local_time_text(const QDateTime& time);

} // namespace vx::library
