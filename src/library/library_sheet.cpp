/*
 * Flattens library records into one sheet of text cells. The records are walked in the order given
 * and cut into runs that share a read; each run is decoded into a record set, rendered as a sheet
 * of its own and merged into the result. Columns merge by title, so a run can add columns at the
 * right while rows already written are padded to match. The serial number and download time of the
 * read fill the first two cells of each row.
 */
#include "library/library_sheet.h"

#include "records/family_profiles.h"
#include "records/sheets.h"
#include "records/texts.h"

#include <map>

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
    // Tested before the loop below, which dereferences the family for each record.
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

records::Sheet library_sheet(const std::vector<StoredRecord>& records, const SheetTables& tables,
                             records::Language language)
{
    records::Sheet out;
    out.header = {std::string(records::text(&records::Texts::library_serial_column, language)),
                  std::string(records::text(&records::Texts::library_downloaded_column, language))};
    // The two leading columns are not entered here, so a run's column that happens to bear one of
    // their titles still gets a column of its own.
    std::map<std::string, std::size_t> column_of; // a title's column in `out`
    // Runs of records from one read decode as one set, so probe bands count as on the page.
    for (std::size_t start = 0; start < records.size();) {
        // Starting one past `start` keeps the run from being empty and moves the outer loop on.
        // Only neighbours are joined: a read whose records are split by another read's forms two
        // runs.
        std::size_t end = start + 1;
        while (end < records.size() && records[end].read->id == records[start].read->id) {
            ++end;
        }
        const std::vector<StoredRecord> run(records.begin() + static_cast<std::ptrdiff_t>(start),
                                                     records.begin() + static_cast<std::ptrdiff_t>(end));
        const StoredRead& read = *run.front().read;
        const records::Sheet part = records::records_sheet(record_set_of(read, run, tables.probes), tables.units, language);
        // For each column of this run, its column in `out`. If `out` has serial, download, A and
        // B, a run with B and C gets places 3 and 4, and C is added to the header.
        std::vector<std::size_t> place;
        for (const std::string& title : part.header) {
            auto [found, added] = column_of.emplace(title, out.header.size());
            if (added) {
                out.header.push_back(title);
                for (auto& row : out.rows) {
                    row.emplace_back();
                }
            }
            place.push_back(found->second);
        }
        for (const auto& cells : part.rows) {
            // As wide as the header so far; cells that no column of this run fills stay empty.
            std::vector<records::SheetCell> row(out.header.size());
            row[0].text = std::to_string(read.meter.serial_number);
            row[1].text = local_time_text(read.downloaded_at);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                row[place[i]] = cells[i];
            }
            out.rows.push_back(std::move(row));
        }
        start = end;
    }
    return out;
}

} // namespace vx::library
