#pragma once
// The library's connection and what every part of it shares: running statements with bound
// values, turning the database's failures into LibraryError, and write transactions that wait
// for another writer.
#include "library/library.h"
#include "library/library_error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <span>

namespace vx::library {

class Library::Impl {
public:
    Impl(const LibraryLocation& location, LibraryOptions options);
    ~Impl();

    bool is_sqlite() const { return location.backend == Backend::sqlite; }

    // A statement prepared once on this connection; `sql` names it.
    QSqlQuery& prepared(const char* sql);
    // Runs `query` with `values` bound in order; throws LibraryError (`kind` for a failure the
    // database does not name more closely).
    void run(QSqlQuery& query, std::initializer_list<QVariant> values, records::TextId kind);
    QSqlQuery run(const QString& sql, std::initializer_list<QVariant> values, records::TextId kind);
    QSqlQuery run(const QString& sql, const QVariantList& values, records::TextId kind);
    std::int64_t single_number(const QString& sql, std::initializer_list<QVariant> values = {});
    // Runs the prepared statement `sql` once for each of `ids`; returns the rows it changed.
    std::int64_t run_for_each(const char* sql, std::span<const std::int64_t> ids);

    [[noreturn]] void fail(const QSqlError& error, records::TextId kind) const;

    // Runs `body` in one write transaction; waits for another writer (telling `waiting` once),
    // retries, and gives up with library_locked after `wait_for_writer`. Any failure rolls back.
    // A body that is not restartable runs at most once.
    void write_transaction(const std::function<void()>& body, bool restartable = true);

    // Runs `body` inside one read-only transaction: it sees one state of the library throughout.
    void read_transaction(const std::function<void()>& body);

    std::shared_ptr<const StoredRead> read(std::int64_t id);
    // A read already looked up, or none: runs no statement.
    std::shared_ptr<const StoredRead> cached_read(std::int64_t id) const;
    void forget_reads() { _reads.clear(); }

    LibraryLocation location;
    LibraryOptions options;
    QString connection_name;
    QSqlDatabase db;

private:
    void open_sqlite();
    void open_postgresql();
    void set_lock_wait(std::chrono::milliseconds wait);
    void begin();
    void commit();
    void rollback();

    std::map<const char*, QSqlQuery> _prepared;
    std::map<std::int64_t, std::shared_ptr<const StoredRead>> _reads;
};

// The schema: created in a new library, brought up to SCHEMA_VERSION in an older one, refused in
// a newer one or in a database that holds something else.
void migrate(Library::Impl& impl);

// The SQLite file as a file, before the database reads it: a file that is not SQLite's, or that
// was cut short, is refused here with a clear message instead of a late "malformed".
void check_sqlite_file(const QString& path);

// Bytes of a unit-number table, 2 per number, little-endian, and back.
QByteArray unit_bytes(const protocol::UnitNumbers& numbers);
protocol::UnitNumbers unit_numbers_of(const QByteArray& bytes);

QByteArray byte_array(const protocol::Bytes& bytes);
protocol::Bytes bytes_of(const QByteArray& bytes);

} // namespace vx::library
