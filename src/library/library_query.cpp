// Finding records: a filter becomes a WHERE clause of fixed fragments with the user's values
// bound, never written into the statement.
#include "library/library_impl.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace vx::library {
namespace {

using records::Texts;

// Caps the values bound in one statement, since databases limit how many a statement may take.
// 1,200 ids go out as statements of 500, 500 and 200.
constexpr std::size_t IDS_PER_STATEMENT = 500;

// The records, with their read and meter joined only where a filter or the order needs them:
// a million records counted or listed in download order need neither.
QString from(const RecordFilter& filter, std::optional<Sort> sort)
{
    // These two conditions must cover each use of the aliases d and m in where() and order_by(). A
    // filter or sort key added there without its join here gives a statement that names a table it
    // never joined. count() passes no sort, so only its filter can bring in a join.
    const bool reads = filter.family || filter.since.isValid() || filter.until.isValid() ||
                       (sort && (sort->key == SortKey::downloaded || sort->key == SortKey::family));
    const bool meters = filter.serial_number || (sort && sort->key == SortKey::meter);
    QString sql = QStringLiteral(" FROM records r");
    if (reads) {
        sql += QStringLiteral(" JOIN reads d ON d.id = r.read_id");
    }
    if (meters) {
        sql += QStringLiteral(" JOIN meters m ON m.id = r.meter_id");
    }
    return sql;
}

// "%text%" for LIKE, with the user's own % and _ taken literally.
QString contains_pattern(const QString& text)
{
    QString pattern = text;
    // The backslash goes first because it is the escape character: doubled last, it would also
    // double the ones just put before % and _. The text 5%_ becomes %5\%\_%, where only the outer
    // two signs are wildcards.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

// A WHERE clause, empty when nothing is filtered, with the values for its question marks in the
// order the marks appear.
struct Clause {
    QString sql;
    QVariantList values;
};

// Each filter that is set adds its fragment and its values in the same step, so the n-th question
// mark always meets the n-th value. The fragments are joined with AND: a record must satisfy all
// of them. The `sqlite` flag matters only for the text search.
Clause where(const RecordFilter& filter, bool sqlite)
{
    Clause clause;
    QStringList parts;
    if (filter.serial_number) {
        parts << QStringLiteral("m.serial_number = ?");
        clause.values << QVariant::fromValue<qint64>(*filter.serial_number);
    }
    if (filter.family) {
        parts << QStringLiteral("d.family = ?");
        clause.values << *filter.family;
    }
    // Times are compared as milliseconds since the epoch, so the time zone of the filter's dates
    // makes no difference. Both ends are inclusive: a read downloaded exactly at `since` or at
    // `until` is found.
    if (filter.since.isValid()) {
        parts << QStringLiteral("d.downloaded_at >= ?");
        clause.values << QVariant::fromValue<qint64>(filter.since.toMSecsSinceEpoch());
    }
    if (filter.until.isValid()) {
        parts << QStringLiteral("d.downloaded_at <= ?");
        clause.values << QVariant::fromValue<qint64>(filter.until.toMSecsSinceEpoch());
    }
    if (!filter.text.empty()) {
        const QString text = QString::fromStdString(filter.text);
        // Counts whole characters, not UTF-16 units: a character stored as a surrogate pair counts
        // once. Two such characters are four units long but still too short for a trigram, and
        // take the LIKE branch below.
        if (sqlite && text.toUcs4().size() >= 3) {
            // The trigram index finds any part of three characters or more, case folded.
            QString phrase = text;
            // Inside double quotes the index takes the text as one phrase, so words such as OR and
            // signs such as * lose their meaning as search operators. A quote in the text is
            // doubled to stay inside the phrase: a"b is bound as "a""b".
            phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
            parts << QStringLiteral("r.id IN (SELECT rowid FROM record_text WHERE record_text MATCH ?)");
            clause.values << QLatin1Char('"') + phrase + QLatin1Char('"');
        } else if (sqlite) {
            // SQLite's LIKE ignores ASCII case by itself; without LOWER() it scans far faster.
            parts << QStringLiteral("(r.name LIKE ? ESCAPE '\\' OR r.note LIKE ? ESCAPE '\\')");
            const QString pattern = contains_pattern(text);
            // Bound twice, once for the name and once for the note.
            clause.values << pattern << pattern;
        } else {
            // PostgreSQL's LIKE minds case, so both sides are lowered: the columns by the
            // database, the pattern by Qt before it is escaped.
            parts << QStringLiteral("(LOWER(r.name) LIKE ? ESCAPE '\\' OR LOWER(r.note) LIKE ? ESCAPE '\\')");
            const QString pattern = contains_pattern(text.toLower());
            clause.values << pattern << pattern;
        }
    }
    // One subquery for each tag, so a record has to carry all of them. A single list of names in
    // one IN would also find records that carry just one. The name is trimmed before it is
    // compared.
    for (const std::string& tag : filter.tags) {
        parts << QStringLiteral("r.id IN (SELECT rt.record_id FROM record_tags rt JOIN tags t ON t.id = rt.tag_id "
                                "WHERE t.name = ?)");
        clause.values << QString::fromStdString(tag).trimmed();
    }
    if (!parts.isEmpty()) {
        clause.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    }
    return clause;
}

// Only the fixed column names of this switch reach the statement, as a column cannot be a bound
// value. Sorting by name, descending, gives " ORDER BY r.name DESC, r.read_id DESC, r.number DESC,
// r.id DESC".
QString order_by(Sort sort)
{
    const char* column = "d.downloaded_at";
    switch (sort.key) {
    case SortKey::downloaded:
        break;
    case SortKey::meter:
        column = "m.serial_number";
        break;
    case SortKey::family:
        column = "d.family";
        break;
    case SortKey::number:
        column = "r.number";
        break;
    case SortKey::name:
        column = "r.name";
        break;
    case SortKey::note:
        column = "r.note";
        break;
    }
    const QLatin1String direction(sort.descending ? " DESC" : "");
    // Ties keep the order the records were downloaded in. In download order the reads' index
    // and the records' (read, number) index give the order without sorting.
    QString sql = QStringLiteral(" ORDER BY ") + QLatin1String(column) + direction;
    // Through the join d.id equals r.read_id, so naming it changes no result; it spells the order
    // in the columns of the reads table. Other sort keys must leave it out, because from() may not
    // have joined d for them.
    if (sort.key == SortKey::downloaded) {
        sql += QStringLiteral(", d.id") + direction;
    }
    // The record's id comes last and is unique, so no two records tie and repeated queries agree
    // on the order. Every column takes the same direction, which makes the descending list the
    // exact reverse of the ascending one.
    return sql + QStringLiteral(", r.read_id") + direction + QStringLiteral(", r.number") + direction +
           QStringLiteral(", r.id") + direction;
}

// The marks for an IN list: a count of 3 gives "?,?,?". A count of 0 gives an empty string; the
// callers here never ask for it, as their loops do not run for an empty list of ids.
QString placeholders(std::size_t count)
{
    QString out;
    out.reserve(static_cast<qsizetype>(count * 2));
    for (std::size_t i = 0; i < count; ++i) {
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    return out;
}

// record_of() reads these columns by position, so the order here and the indexes there must change
// together. A statement that starts with this text also has to join record_raw as w.
constexpr const char* RECORD_COLUMNS = "SELECT r.id, r.read_id, r.number, r.name, r.note, w.raw";

// A record's row; its read is looked up by the caller once the rows are read (PostgreSQL
// streams rows only while no other statement runs on the connection).
StoredRecord record_of(const QSqlQuery& query, std::int64_t& read_id)
{
    // Only the columns of the row are filled in; `read` and `tags` are left for the caller, who
    // gets the read's id through `read_id`.
    StoredRecord record;
    record.id = query.value(0).toLongLong();
    read_id = query.value(1).toLongLong();
    record.number = static_cast<std::uint32_t>(query.value(2).toLongLong());
    record.name = query.value(3).toString().toStdString();
    record.note = query.value(4).toString().toStdString();
    record.raw = bytes_of(query.value(5).toByteArray());
    return record;
}

// The tags of `ids`, by record.
std::unordered_map<std::int64_t, std::vector<std::string>> tags_of(Library::Impl& impl,
                                                                   std::span<const std::int64_t> ids)
{
    // A record without tags gets no entry, so callers look ids up with find(). The rows come
    // sorted by tag name, and appending them keeps each record's tags in that order.
    std::unordered_map<std::int64_t, std::vector<std::string>> tags;
    for (std::size_t start = 0; start < ids.size(); start += IDS_PER_STATEMENT) {
        const auto chunk = ids.subspan(start, std::min(IDS_PER_STATEMENT, ids.size() - start));
        QVariantList values;
        for (std::int64_t id : chunk) {
            values << QVariant::fromValue<qint64>(id);
        }
        QSqlQuery query = impl.run(QStringLiteral("SELECT rt.record_id, t.name FROM record_tags rt JOIN tags t ON "
                                                  "t.id = rt.tag_id WHERE rt.record_id IN (") +
                                       placeholders(chunk.size()) + QStringLiteral(") ORDER BY t.name"),
                                   values, &Texts::library_unreachable);
        while (query.next()) {
            tags[query.value(0).toLongLong()].push_back(query.value(1).toString().toStdString());
        }
    }
    return tags;
}

} // namespace

// Counts in the database without fetching records. With no sort given, from() leaves out the joins
// that only an order would need.
std::int64_t Library::count(const RecordFilter& filter)
{
    const Clause clause = where(filter, _impl->is_sqlite());
    QSqlQuery query = _impl->run(QStringLiteral("SELECT COUNT(*)") + from(filter, std::nullopt) + clause.sql, clause.values,
                                 &Texts::library_unreachable);
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Only the ids are fetched, in the order asked for. records() keeps the order of the ids it is
// given, so a caller can take a slice of this list and load just those records.
std::vector<std::int64_t> Library::record_ids(const RecordFilter& filter, Sort sort)
{
    const Clause clause = where(filter, _impl->is_sqlite());
    QSqlQuery query = _impl->run(QStringLiteral("SELECT r.id") + from(filter, sort) + clause.sql + order_by(sort),
                                 clause.values, &Texts::library_unreachable);
    std::vector<std::int64_t> ids;
    while (query.next()) {
        ids.push_back(query.value(0).toLongLong());
    }
    return ids;
}

// Gives the records in the order of `ids`. The IN query promises no order, so the rows are
// gathered in a map by id and then picked by walking `ids`. Ids the library does not hold are
// skipped, so the result can be shorter than the request.
std::vector<StoredRecord> Library::records(std::span<const std::int64_t> ids)
{
    std::unordered_map<std::int64_t, StoredRecord> found;
    for (std::size_t start = 0; start < ids.size(); start += IDS_PER_STATEMENT) {
        const auto chunk = ids.subspan(start, std::min(IDS_PER_STATEMENT, ids.size() - start));
        QVariantList values;
        for (std::int64_t id : chunk) {
            values << QVariant::fromValue<qint64>(id);
        }
        QSqlQuery query = _impl->run(QLatin1String(RECORD_COLUMNS) +
                                         QStringLiteral(" FROM records r JOIN record_raw w ON w.record_id = r.id "
                                                        "WHERE r.id IN (") +
                                         placeholders(chunk.size()) + QStringLiteral(")"),
                                     values, &Texts::library_unreachable);
        std::vector<std::pair<StoredRecord, std::int64_t>> rows;
        while (query.next()) {
            std::int64_t read_id = 0;
            StoredRecord record = record_of(query, read_id);
            rows.emplace_back(std::move(record), read_id);
        }
        for (auto& [record, read_id] : rows) {
            record.read = _impl->read(read_id);
            found.emplace(record.id, std::move(record));
        }
    }
    auto tags = tags_of(*_impl, ids);
    std::vector<StoredRecord> out;
    out.reserve(found.size());
    for (std::int64_t id : ids) {
        if (auto record = found.find(id); record != found.end()) {
            if (auto tagged = tags.find(id); tagged != tags.end()) {
                record->second.tags = tagged->second;
            }
            // The record is moved out and its entry erased, so an id given twice yields its record
            // once: 7, 3, 7 gives records 7 and 3.
            out.push_back(std::move(record->second));
            found.erase(record);
        }
    }
    return out;
}

void Library::each_record(const RecordFilter& filter, Sort sort, const std::function<void(const StoredRecord&)>& visit)
{
    // One picture of the library from the tags to the last record, whoever writes meanwhile.
    _impl->read_transaction([&] { stream_records(filter, sort, visit); });
}

// Called by each_record() inside its read transaction. `visit` runs while the record query is
// still open, one record at a time, so it must not start another statement on this connection. The
// record it gets lives only until it returns.
void Library::stream_records(const RecordFilter& filter, Sort sort,
                             const std::function<void(const StoredRecord&)>& visit)
{
    // Tags first, for every record that has one: a second statement cannot run beside a
    // forward-only one on every driver.
    std::unordered_map<std::int64_t, std::vector<std::string>> tags;
    {
        // The inner block ends this query before the next statement starts.
        QSqlQuery query = _impl->run(QStringLiteral("SELECT rt.record_id, t.name FROM record_tags rt JOIN tags t ON "
                                                    "t.id = rt.tag_id ORDER BY t.name"),
                                     {}, &Texts::library_unreachable);
        while (query.next()) {
            tags[query.value(0).toLongLong()].push_back(query.value(1).toString().toStdString());
        }
    }
    for (const StoredRead& read : reads()) {
        (void)_impl->read(read.id); // every read cached before the records stream
    }
    const Clause clause = where(filter, _impl->is_sqlite());
    QSqlQuery query = _impl->run(QLatin1String(RECORD_COLUMNS) + from(filter, sort) +
                                     QStringLiteral(" JOIN record_raw w ON w.record_id = r.id") + clause.sql +
                                     order_by(sort),
                                 clause.values, &Texts::library_unreachable);
    while (query.next()) {
        std::int64_t read_id = 0;
        StoredRecord record = record_of(query, read_id);
        // Takes the read from the cache alone, since looking it up in the database would need a
        // second statement in the middle of this one.
        record.read = _impl->cached_read(read_id);
        if (!record.read) {
            throw LibraryError(&Texts::library_damaged, "record without its read " + std::to_string(read_id));
        }
        if (auto tagged = tags.find(record.id); tagged != tags.end()) {
            record.tags = tagged->second;
        }
        visit(record);
    }
}

// Oldest download first, with the id settling equal times. The ids are collected before the first
// lookup, so no read is fetched while rows of this query are still to come.
std::vector<StoredRead> Library::reads()
{
    std::vector<StoredRead> out;
    QSqlQuery query = _impl->run(QStringLiteral("SELECT id FROM reads ORDER BY downloaded_at, id"), {},
                                 &Texts::library_unreachable);
    std::vector<std::int64_t> ids;
    while (query.next()) {
        ids.push_back(query.value(0).toLongLong());
    }
    for (std::int64_t id : ids) {
        out.push_back(*_impl->read(id));
    }
    return out;
}

// Every name in the tags table, in the database's sort order, whether or not a record carries it.
std::vector<std::string> Library::tags()
{
    std::vector<std::string> out;
    QSqlQuery query = _impl->run(QStringLiteral("SELECT name FROM tags ORDER BY name"), {}, &Texts::library_unreachable);
    while (query.next()) {
        out.push_back(query.value(0).toString().toStdString());
    }
    return out;
}

} // namespace vx::library
