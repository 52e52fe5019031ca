// Figures of the measurement library, one per run, printed as key=value for run_bench.py:
//   bench_library store N LIBRARY          one read of N records stored (a new library)
//   bench_library sql N FILE               the same rows as SQL for the sqlite3 peer
//   bench_library fill READS N LIBRARY     READS reads of N records each, then bytes per record
//   bench_library open LIBRARY             open, ids in order, first page of records read
//   bench_library filter LIBRARY           name, tag and date filters
//   bench_library export LIBRARY FILE      every record to CSV as "library export" writes it
//   bench_library export-memory LIBRARY FILE   the same CSV from records already in memory
#include "export/formats.h"
#include "library/library.h"
#include "library/library_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <string>

namespace {

using namespace vx;

// A family-4 read of `count` records with made-up bytes, each read's its own.
library::ReadToStore made_read(int count, std::uint32_t seed)
{
    library::ReadToStore read;
    read.meter = {20261218, 4001, 4, 103};
    read.unit_numbers.assign(60, 1);
    read.downloaded_at = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(3600LL * seed);
    read.program = "bench";
    read.program_version = "1";
    std::uint32_t state = seed * 2654435761U + 1;
    for (int i = 0; i < count; ++i) {
        library::RecordToStore record;
        record.number = static_cast<std::uint32_t>(i + 1);
        record.raw.resize(library::RECORD_SIZE);
        for (auto& b : record.raw) {
            state = state * 1664525U + 1013904223U;
            b = static_cast<std::uint8_t>(state >> 24);
        }
        record.name = "G" + std::to_string(seed) + "-" + std::to_string(i + 1);
        read.records.push_back(std::move(record));
    }
    return read;
}

library::LibraryLocation at(const char* path)
{
    return library::parse_location(QString::fromLocal8Bit(path));
}

double ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int store(int count, const char* path)
{
    const library::ReadToStore read = made_read(count, 1);
    QElapsedTimer timer;
    timer.start();
    library::Library library(at(path));
    library.store(read);
    std::printf("store_ms=%.3f records=%d\n", ms(timer), count);
    return 0;
}

// The peer: the same rows in the same tables, as plain INSERTs in one transaction.
int sql(int count, const char* file)
{
    const library::ReadToStore read = made_read(count, 1);
    QFile out(QString::fromLocal8Bit(file));
    if (!out.open(QIODevice::WriteOnly)) {
        return 1;
    }
    std::string text = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;\n"
                       "CREATE TABLE records (id INTEGER PRIMARY KEY, read_id INTEGER, meter_id INTEGER, number "
                       "INTEGER, name TEXT, fingerprint INTEGER, note TEXT);\n"
                       "CREATE INDEX records_fingerprint ON records (meter_id, fingerprint);\n"
                       "CREATE INDEX records_read ON records (read_id, number);\n"
                       "CREATE TABLE record_raw (record_id INTEGER PRIMARY KEY, raw BLOB);\nBEGIN;\n";
    static const char* const hex = "0123456789abcdef";
    for (const auto& record : read.records) {
        text += "INSERT INTO records VALUES (" + std::to_string(record.number) + ",1,1," + std::to_string(record.number) +
                ",'" + record.name + "'," + std::to_string(record.number * 7919LL) + ",'');\n";
        text += "INSERT INTO record_raw VALUES (" + std::to_string(record.number) + ",X'";
        for (std::uint8_t b : record.raw) {
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        text += "');\n";
    }
    text += "COMMIT;\n";
    out.write(text.data(), static_cast<qint64>(text.size()));
    std::printf("sql_bytes=%zu\n", text.size());
    return 0;
}

int fill(int reads, int count, const char* path)
{
    library::Library library(at(path));
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < reads; ++r) {
        library.store(made_read(count, static_cast<std::uint32_t>(r + 1)));
    }
    const double stored = ms(timer);
    // A few tags, as a user gives them.
    const auto ids = library.record_ids();
    std::vector<std::int64_t> every_hundredth;
    for (std::size_t i = 0; i < ids.size(); i += 100) {
        every_hundredth.push_back(ids[i]);
    }
    library.add_tag(every_hundredth, "greenhouse");
    const library::LibraryStats stats = library.stats();
    std::printf("fill_ms=%.1f records=%lld bytes_per_record=%.1f\n", stored, static_cast<long long>(stats.records),
                static_cast<double>(stats.bytes) / static_cast<double>(stats.records));
    return 0;
}

int open(const char* path)
{
    QElapsedTimer timer;
    timer.start();
    library::Library library(at(path));
    const auto ids = library.record_ids();
    const auto first = library.records(std::span(ids).first(std::min<std::size_t>(ids.size(), 256)));
    std::printf("open_ms=%.3f records=%zu\n", ms(timer), ids.size());
    return first.empty() ? 1 : 0;
}

int filter(const char* path)
{
    library::Library library(at(path));
    QElapsedTimer timer;
    library::RecordFilter by_name;
    by_name.text = "G7-123";
    timer.start();
    const auto named = library.record_ids(by_name);
    const double name_ms = ms(timer);
    library::RecordFilter by_tag;
    by_tag.tags = {"greenhouse"};
    timer.restart();
    const auto tagged = library.record_ids(by_tag);
    const double tag_ms = ms(timer);
    library::RecordFilter by_date;
    by_date.since = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(3600LL * 10);
    by_date.until = by_date.since.addSecs(3600);
    timer.restart();
    const auto dated = library.record_ids(by_date);
    const double date_ms = ms(timer);
    std::printf("name_ms=%.3f tag_ms=%.3f date_ms=%.3f named=%zu tagged=%zu dated=%zu\n", name_ms, tag_ms, date_ms,
                named.size(), tagged.size(), dated.size());
    return 0;
}

config::UnitCatalogue units()
{
    // The shipped catalogue, so that cells carry their units and decimals as in the program.
    try {
        return config::load_units();
    } catch (const std::exception&) {
        return {};
    }
}

int export_csv(const char* path, const char* file, bool from_memory)
{
    library::Library library(at(path));
    const config::UnitCatalogue catalogue = units();
    const config::ProbeTable probes;
    std::vector<library::StoredRecord> records;
    QElapsedTimer timer;
    if (from_memory) {
        library.each_record({}, {}, [&](const library::StoredRecord& r) { records.push_back(r); });
        timer.start();
    } else {
        timer.start();
        library.each_record({}, {}, [&](const library::StoredRecord& r) { records.push_back(r); });
    }
    const library::LibraryTable table(records, {catalogue, probes}, records::Language::English);
    exports::format_by_id("csv")->save(table, file);
    std::printf("export_ms=%.1f records=%zu\n", ms(timer), records.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "store" && argc == 4) {
        return store(std::stoi(argv[2]), argv[3]);
    }
    if (mode == "sql" && argc == 4) {
        return sql(std::stoi(argv[2]), argv[3]);
    }
    if (mode == "fill" && argc == 5) {
        return fill(std::stoi(argv[2]), std::stoi(argv[3]), argv[4]);
    }
    if (mode == "open" && argc == 3) {
        return open(argv[2]);
    }
    if (mode == "filter" && argc == 3) {
        return filter(argv[2]);
    }
    if ((mode == "export" || mode == "export-memory") && argc == 4) {
        return export_csv(argv[2], argv[3], mode == "export-memory");
    }
    std::fprintf(stderr, "usage: bench_library store N LIBRARY | sql N FILE | fill READS N LIBRARY | open LIBRARY | "
                         "filter LIBRARY\n");
    return 1;
}
