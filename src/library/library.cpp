/*
 * Changes what the measurement library holds: stores reads, edits tags and notes, removes records,
 * each call inside one write transaction of Impl. A read is checked, its meter found or added and
 * its own row inserted; then each record is looked up by meter, fingerprint, name and bytes, and
 * one already held only gains tags and a missing note. Storer remembers tag ids for one
 * transaction and must not outlive it, since a rollback takes away the rows those ids name.
 * Editing tags or removing records ends by dropping tags that no record uses.
 */
#include "library/library.h"

#include "library/library_impl.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <map>

namespace vx::library {
namespace {

using records::Texts;

constexpr qsizetype MAX_TAG_LENGTH = 64;

QVariant number(std::int64_t value)
{
    // std::int64_t may be `long`, for which QVariant has no constructor; naming qint64 binds a
    // 64-bit value on every platform.
    return QVariant::fromValue<qint64>(value);
}

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// 64 bits of SHA-1 over the bytes and the name: the index a record is looked up by. Two records
// that share it are told apart by their bytes and names.
std::int64_t fingerprint(const protocol::Bytes& raw, const std::string& name)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size())));
    // The zero byte keeps bytes and name apart: bytes "AB" with name "C" hash differently from
    // bytes "A" with name "BC". The length is given because a zero byte alone would read as an
    // empty text.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    // The first 8 of the 20 digest bytes, read big-endian so that programs on different machines
    // get the same number for a shared database. The result may be negative.
    return qFromBigEndian<qint64>(hash.resultView().data());
}

QString checked_tag(const std::string& tag)
{
    if (!is_valid_tag(tag)) {
        throw LibraryError(&Texts::library_bad_tag, tag.substr(0, 80));
    }
    return qt(tag).trimmed();
}

// Throws before the read's first row is written. The tags are tried here as well, so a bad one is
// reported as library_bad_tag before its record is reached.
void check_read(const ReadToStore& read)
{
    auto refuse = [](const std::string& why) { throw LibraryError(&Texts::library_write_failed, why); };
    if (read.meter.family < 1 || read.meter.family > 6) {
        refuse("family " + std::to_string(read.meter.family));
    }
    if (read.unit_numbers.size() != protocol::UNIT_COUNT) {
        refuse(std::to_string(read.unit_numbers.size()) + " unit numbers");
    }
    if (!read.downloaded_at.isValid()) {
        refuse("no download time");
    }
    for (const RecordToStore& record : read.records) {
        if (record.raw.size() != RECORD_SIZE) {
            refuse("record " + std::to_string(record.number) + " holds " + std::to_string(record.raw.size()) + " bytes");
        }
        for (const std::string& tag : record.tags) {
            checked_tag(tag);
        }
    }
}

// One transaction's stores, with the ids of tags it has already looked up.
class Storer {
public:
    explicit Storer(Library::Impl& impl) : _impl(impl) {}

    StoreResult store(const ReadToStore& read)
    {
        check_read(read);
        // `this->` is needed: the local variable already hides the method of the same name.
        const std::int64_t meter_id = this->meter_id(read.meter);
        QSqlQuery& insert_read = _impl.prepared(
            "INSERT INTO reads (meter_id, family, firmware, mode, unit_numbers, downloaded_at, program, "
            "program_version, record_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
        // Values go in by position, in the order of the column list. The record count is that of
        // the whole read, so it includes records the library already holds.
        _impl.run(insert_read,
                  {number(meter_id), read.meter.family, static_cast<int>(read.meter.firmware), read.mode,
                   unit_bytes(read.unit_numbers), number(read.downloaded_at.toMSecsSinceEpoch()), qt(read.program),
                   qt(read.program_version), static_cast<int>(read.records.size())},
                  &Texts::library_write_failed);
        StoreResult result;
        result.read_id = returned_id(insert_read);
        for (const RecordToStore& record : read.records) {
            if (store_record(meter_id, result.read_id, record)) {
                ++result.added;
            } else {
                ++result.already;
            }
        }
        // Fills SQLite's text table once for the whole read. Records already held keep the read_id
        // of the read that first brought them, so this SELECT takes just the new ones.
        if (_impl.is_sqlite() && result.added > 0) {
            _impl.run(_impl.prepared("INSERT INTO record_text (rowid, name, note) "
                                     "SELECT id, name, note FROM records WHERE read_id = ?"),
                      {number(result.read_id)}, &Texts::library_write_failed);
        }
        return result;
    }

    // Expects a tag that checked_tag has trimmed and passed. The id comes from a separate SELECT
    // because an INSERT that meets an existing name does nothing and would return no row.
    std::int64_t tag_id(const QString& tag)
    {
        if (auto found = _tags.find(tag); found != _tags.end()) {
            return found->second;
        }
        _impl.run(_impl.prepared("INSERT INTO tags (name) VALUES (?) ON CONFLICT (name) DO NOTHING"), {tag},
                  &Texts::library_write_failed);
        QSqlQuery& select = _impl.prepared("SELECT id FROM tags WHERE name = ?");
        _impl.run(select, {tag}, &Texts::library_write_failed);
        const std::int64_t id = returned_id(select);
        _tags.emplace(tag, id);
        return id;
    }

    // Selecting from `records` makes an id that is gone add no row, and a tag the record already
    // has is skipped. The tag id is bound first because its placeholder stands in the select list.
    void tag(std::int64_t record_id, std::int64_t tag_id)
    {
        _impl.run(_impl.prepared("INSERT INTO record_tags (record_id, tag_id) SELECT id, ? FROM records WHERE id = ? "
                                 "ON CONFLICT DO NOTHING"),
                  {number(tag_id), number(record_id)}, &Texts::library_write_failed);
    }

private:
    std::int64_t returned_id(QSqlQuery& query)
    {
        if (!query.next()) {
            throw LibraryError(&Texts::library_write_failed, "no id returned");
        }
        // The id is read before finish(), which discards the row and frees the statement for its
        // next run.
        const std::int64_t id = query.value(0).toLongLong();
        query.finish();
        return id;
    }

    std::int64_t meter_id(const MeterIdentity& meter)
    {
        // Inserting first guarantees that the SELECT below finds a row, whether this call or an
        // earlier one made it.
        _impl.run(_impl.prepared("INSERT INTO meters (serial_number, meter_number) VALUES (?, ?) "
                                 "ON CONFLICT (serial_number, meter_number) DO NOTHING"),
                  {number(meter.serial_number), number(meter.meter_number)}, &Texts::library_write_failed);
        // On PostgreSQL the meter's row is locked until the commit, so two programs storing the
        // same meter's records take turns and neither keeps a copy the other just stored. SQLite
        // lets one writer in at a time anyway.
        QSqlQuery& select =
            _impl.prepared(_impl.is_sqlite()
                               ? "SELECT id FROM meters WHERE serial_number = ? AND meter_number = ?"
                               : "SELECT id FROM meters WHERE serial_number = ? AND meter_number = ? FOR UPDATE");
        _impl.run(select, {number(meter.serial_number), number(meter.meter_number)}, &Texts::library_write_failed);
        return returned_id(select);
    }

    // True when the record is new to the library.
    bool store_record(std::int64_t meter_id, std::int64_t read_id, const RecordToStore& record)
    {
        const QByteArray raw = byte_array(record.raw);
        const QString name = qt(record.name);
        const std::int64_t print = fingerprint(record.raw, record.name);
        // The fingerprint narrows the search, name and bytes decide it. A record that occurs twice
        // in one read is found the second time too, because the first copy is visible inside the
        // same transaction.
        QSqlQuery& find = _impl.prepared("SELECT r.id, r.note FROM records r JOIN record_raw w ON w.record_id = r.id "
                                         "WHERE r.meter_id = ? AND r.fingerprint = ? AND r.name = ? AND w.raw = ?");
        _impl.run(find, {number(meter_id), number(print), name, raw}, &Texts::library_write_failed);
        if (find.next()) {
            const std::int64_t id = find.value(0).toLongLong();
            const bool without_note = find.value(1).toString().isEmpty();
            find.finish();
            // What an import brings to a record already held is added, never put in place of
            // what the user wrote here.
            if (without_note && !record.note.empty()) {
                _impl.run(_impl.prepared("UPDATE records SET note = ? WHERE id = ?"), {qt(record.note), number(id)},
                          &Texts::library_write_failed);
            }
            add_tags(id, record.tags);
            return false;
        }
        find.finish();
        QSqlQuery& insert = _impl.prepared("INSERT INTO records (read_id, meter_id, number, name, fingerprint, note) "
                                           "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
        _impl.run(insert,
                  {number(read_id), number(meter_id), number(record.number), name, number(print), qt(record.note)},
                  &Texts::library_write_failed);
        const std::int64_t id = returned_id(insert);
        // The lookup above joins this table, so a record without its bytes here would not be
        // recognised and a later store would add it again.
        _impl.run(_impl.prepared("INSERT INTO record_raw (record_id, raw) VALUES (?, ?)"), {number(id), raw},
                  &Texts::library_write_failed);
        add_tags(id, record.tags);
        return true;
    }

    void add_tags(std::int64_t record_id, const std::vector<std::string>& tags)
    {
        for (const std::string& tag : tags) {
            this->tag(record_id, tag_id(checked_tag(tag)));
        }
    }

    Library::Impl& _impl;
    // Trimmed tag to its row id, valid only while the transaction that looked it up lasts.
    std::map<QString, std::int64_t> _tags;
};

// Call it inside the transaction that changed the tags or records, so that both are kept or undone
// together.
void drop_unused_tags(Library::Impl& impl)
{
    impl.run(QStringLiteral("DELETE FROM tags WHERE NOT EXISTS "
                            "(SELECT 1 FROM record_tags rt WHERE rt.tag_id = tags.id)"),
             {}, &Texts::library_write_failed);
}

} // namespace

bool is_valid_tag(const std::string& tag)
{
    // Trimming comes first, so " zone A\n" is valid and is stored as "zone A", while a line break
    // inside the text is refused. A text of spaces alone trims to nothing and is refused.
    const QString text = qt(tag).trimmed();
    const bool broken = std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    return !text.isEmpty() && text.size() <= MAX_TAG_LENGTH && !broken;
}

// Checks nothing itself; `store` does that. An invalid time stays invalid through toUTC() and is
// refused there.
ReadToStore read_to_store(const MeterIdentity& meter, int mode, const protocol::UnitNumbers& unit_numbers,
                          const std::vector<protocol::Bytes>& records, const std::vector<std::string>& names,
                          std::string program, std::string program_version, const QDateTime& downloaded_at)
{
    ReadToStore read{meter, mode, unit_numbers, downloaded_at.toUTC(), std::move(program), std::move(program_version), {}};
    read.records.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Records are numbered from 1 in the order given. With three records and two names, the
        // third gets number 3 and an empty name; surplus names are ignored.
        read.records.push_back({static_cast<std::uint32_t>(i + 1), records[i], i < names.size() ? names[i] : std::string(),
                                {}, {}});
    }
    return read;
}

Library::Library(const LibraryLocation& location, LibraryOptions options)
    : _impl(std::make_unique<Impl>(location, std::move(options)))
{
}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
Library::~Library() = default;

const LibraryLocation& Library::location() const
{
    return _impl->location;
}

StoreResult Library::store(const ReadToStore& read)
{
    StoreResult result;
    // The body may run again after a lock. Each run makes a new Storer and overwrites the whole
    // result, so no tag id or count survives from the attempt that was rolled back.
    _impl->write_transaction([&] { result = Storer(*_impl).store(read); });
    return result;
}

std::vector<StoreResult> Library::store_all(const std::function<std::optional<ReadToStore>()>& next)
{
    std::vector<StoreResult> results;
    _impl->write_transaction(
        [&] {
            // One Storer serves all the reads, so a tag they share is looked up once.
            Storer storer(*_impl);
            while (std::optional<ReadToStore> read = next()) {
                results.push_back(storer.store(*read));
            }
        },
        false);
    // One result per read, in the order `next` gave them. The `false` above forbids a second run
    // of the body, because `next` cannot give again the reads it has handed out.
    return results;
}

void Library::add_tag(std::span<const std::int64_t> ids, const std::string& tag)
{
    // Checked before the transaction, so a bad tag is refused without waiting for the write lock.
    const QString name = checked_tag(tag);
    _impl->write_transaction([&] {
        Storer storer(*_impl);
        const std::int64_t tag_id = storer.tag_id(name);
        for (std::int64_t id : ids) {
            storer.tag(id, tag_id);
        }
        drop_unused_tags(*_impl); // a tag given to records that were gone
    });
}

void Library::remove_tag(std::span<const std::int64_t> ids, const std::string& tag)
{
    const QString name = checked_tag(tag);
    _impl->write_transaction([&] {
        QSqlQuery& remove = _impl->prepared(
            "DELETE FROM record_tags WHERE record_id = ? AND tag_id IN (SELECT id FROM tags WHERE name = ?)");
        for (std::int64_t id : ids) {
            _impl->run(remove, {number(id), name}, &Texts::library_write_failed);
        }
        // If the last record with this tag lost it, the tag itself goes too.
        drop_unused_tags(*_impl);
    });
}

// Replaces the note, also with an empty one. A record left without a note can get one again from a
// later store of the same record.
void Library::set_note(std::span<const std::int64_t> ids, const std::string& note)
{
    _impl->write_transaction([&] {
        QSqlQuery& update = _impl->prepared("UPDATE records SET note = ? WHERE id = ?");
        for (std::int64_t id : ids) {
            _impl->run(update, {qt(note), number(id)}, &Texts::library_write_failed);
        }
    });
}

std::int64_t Library::remove(std::span<const std::int64_t> ids)
{
    std::int64_t removed = 0;
    _impl->write_transaction([&] {
        // Assigned, not added to, so a repeated body does not count twice.
        removed = _impl->run_for_each("DELETE FROM records WHERE id = ?", ids);
        drop_unused_tags(*_impl);
    });
    return removed;
}

} // namespace vx::library
