/*
 * Runs the database connection behind a Library, for SQLite and PostgreSQL alike. The constructor
 * opens the connection and then migrates the schema; after that, `run` executes statements, and
 * `prepared` keeps those that are used again. A database error goes to `fail`, which turns the
 * native code into a message id, and write_transaction relies on that id: only library_locked
 * leads to another attempt. Prepared statements are finished at the end of each transaction, and
 * the cached reads are dropped when a write fails. The functions at the end convert between stored
 * bytes and the program's types.
 */
#include "library/library_impl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace vx::library {
namespace {

using records::Texts;
using Clock = std::chrono::steady_clock;

// The first wait for another writer is short, so that a longer one can be announced.
constexpr std::chrono::milliseconds FIRST_WAIT{250};

// Qt keeps connections by name and replaces one whose name is used again, so each Impl takes its
// own. The counter is atomic because libraries may be opened on several threads.
QString next_connection_name()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("vx_library_%1").arg(++counter);
}

// The driver hands out a variant that holds the pointer, so the data is a pointer to it. The type
// name is compared before the cast; another driver or none gives null.
sqlite3* sqlite_handle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        return *static_cast<sqlite3* const*>(handle.constData());
    }
    return nullptr;
}

records::TextId sqlite_kind(int code, int system_error, records::TextId kind)
{
    // The low byte is the primary code and the rest tells the variant: 778 (SQLITE_IOERR_WRITE) &
    // 0xff is 10, SQLITE_IOERR. Codes without a case of their own keep the caller's `kind`.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return &Texts::library_not_database;
    case SQLITE_CORRUPT:
        return &Texts::library_damaged;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return &Texts::library_read_only;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return &Texts::library_locked;
    case SQLITE_FULL:
        return &Texts::library_disk_full;
    case SQLITE_IOERR:
        // A file that may grow no further (ENOSPC, or EFBIG at the process's size limit) is a
        // full disk to the user.
        return system_error == ENOSPC || system_error == EFBIG || system_error == EDQUOT
                   ? &Texts::library_disk_full
                   : &Texts::library_write_failed;
    case SQLITE_CANTOPEN:
        return &Texts::library_unreachable;
    default:
        return kind;
    }
}

// Sorts by SQLSTATE, whose first two characters name the class: "08" and "28" cover every
// connection and login failure. Deadlocks and serialization failures count as locked, which lets
// write_transaction try again.
records::TextId postgresql_kind(const QString& state, records::TextId kind)
{
    if (state == QLatin1String("53100")) {
        return &Texts::library_disk_full;
    }
    if (state == QLatin1String("25006") || state == QLatin1String("42501")) {
        return &Texts::library_read_only;
    }
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001")) {
        return &Texts::library_locked;
    }
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("28")) ||
        state == QLatin1String("3D000") || state.startsWith(QLatin1String("57P"))) {
        return &Texts::library_unreachable;
    }
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002")) {
        return &Texts::library_damaged;
    }
    return kind;
}

bool is_locked(const LibraryError& error)
{
    return error.message() == &Texts::library_locked;
}

} // namespace

Library::Impl::Impl(const LibraryLocation& where, LibraryOptions opts)
    : location(where), options(std::move(opts)), connection_name(next_connection_name())
{
    if (!QCoreApplication::instance()) {
        // Qt loads its database drivers only inside an application object.
        throw LibraryError(&Texts::library_unreachable, "no QCoreApplication");
    }
    if (is_sqlite()) {
        open_sqlite();
    } else {
        open_postgresql();
    }
    // Last, because it needs the open connection with its settings in place.
    migrate(*this);
}

Library::Impl::~Impl()
{
    // The order matters: removeDatabase expects that no query and no QSqlDatabase still use the
    // connection, so the statements go first and then our own handle.
    _prepared.clear();
    if (db.isOpen()) {
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_name);
}

void Library::Impl::open_sqlite()
{
    const QFileInfo file(location.path);
    const QString folder = file.absolutePath();
    if (file.exists()) {
        // Looks at an existing file before SQLite opens it.
        check_sqlite_file(location.path);
        // WAL keeps its log and index beside the file, so the folder must take new files too.
        if (!file.isWritable() || !QFileInfo(folder).isWritable()) {
            throw LibraryError(&Texts::library_read_only, location.path.toStdString());
        }
    } else if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        // A folder that exists but takes no files is read-only; one that could not be made is
        // unreachable.
        throw LibraryError(QFileInfo(folder).exists() ? &Texts::library_read_only : &Texts::library_unreachable,
                           folder.toStdString());
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_name);
    if (!db.isValid()) {
        throw LibraryError(&Texts::library_unreachable, "Qt's SQLite driver is missing (libqt6sql6-sqlite)");
    }
    db.setDatabaseName(location.path);
    if (!db.open()) {
        fail(db.lastError(), &Texts::library_unreachable);
    }
    // Set before the statements below, so that they too wait for another program instead of
    // failing at once.
    set_lock_wait(options.wait_for_writer);
    // SQLite leaves foreign keys off on each new connection and ignores this setting inside a
    // transaction, so it belongs here.
    run(QStringLiteral("PRAGMA foreign_keys = ON"), {}, &Texts::library_unreachable);
    // Every commit reaches the disk before the store reports success.
    run(QStringLiteral("PRAGMA synchronous = FULL"), {}, &Texts::library_unreachable);
    QSqlQuery mode = run(QStringLiteral("PRAGMA journal_mode = WAL"), {}, &Texts::library_unreachable);
    // SQLite answers with the mode now in force and need not report an error when it stays with
    // another, so the answer itself is compared.
    if (!mode.next() || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        throw LibraryError(&Texts::library_unreachable, "the file system does not allow a write-ahead log");
    }
}

void Library::Impl::open_postgresql()
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_name);
    if (!db.isValid()) {
        throw LibraryError(&Texts::library_unreachable, "Qt's PostgreSQL driver is missing (libqt6sql6-psql)");
    }
    db.setHostName(location.host);
    // Port 0 or below leaves the choice to the driver, as an empty sslmode does below.
    if (location.port > 0) {
        db.setPort(location.port);
    }
    db.setUserName(location.user);
    db.setDatabaseName(location.database);
    // No password here: libpq takes it from PGPASSWORD or ~/.pgpass itself.
    QString connect_options = QStringLiteral("connect_timeout=10;application_name=vantrollix");
    if (!location.sslmode.isEmpty()) {
        connect_options += QStringLiteral(";sslmode=") + location.sslmode;
    }
    db.setConnectOptions(connect_options);
    if (!db.open()) {
        fail(db.lastError(), &Texts::library_unreachable);
    }
    run(QStringLiteral("SET client_min_messages = warning"), {}, &Texts::library_unreachable);
    set_lock_wait(options.wait_for_writer);
}

// The same SQL gives the same statement, so a caller must be done with its rows before that SQL
// runs again. Storer finishes its lookup before it goes on to the next record.
QSqlQuery& Library::Impl::prepared(const char* sql)
{
    auto found = _prepared.find(sql);
    if (found == _prepared.end()) {
        QSqlQuery query(db);
        if (!query.prepare(QString::fromUtf8(sql))) {
            fail(query.lastError(), &Texts::library_write_failed);
        }
        found = _prepared.emplace(sql, std::move(query)).first;
    }
    return found->second;
}

void Library::Impl::run(QSqlQuery& query, std::initializer_list<QVariant> values, records::TextId kind)
{
    int i = 0;
    for (const QVariant& value : values) {
        // Bound by position from 0, so the values must stand in the order of the placeholders.
        query.bindValue(i++, value);
    }
    if (!query.exec()) {
        fail(query.lastError(), kind);
    }
}

QSqlQuery Library::Impl::run(const QString& sql, const QVariantList& values, records::TextId kind)
{
    QSqlQuery query(db);
    // Rows can only be stepped through once, from first to last, which spares Qt from keeping
    // those already read.
    query.setForwardOnly(true);
    if (values.isEmpty()) {
        // Statements without values run as they are: PostgreSQL prepares only queries and
        // changes of rows, not SET, BEGIN or CREATE.
        if (!query.exec(sql)) {
            fail(query.lastError(), kind);
        }
        return query;
    }
    if (!query.prepare(sql)) {
        fail(query.lastError(), kind);
    }
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values[i]);
    }
    if (!query.exec()) {
        fail(query.lastError(), kind);
    }
    return query;
}

QSqlQuery Library::Impl::run(const QString& sql, std::initializer_list<QVariant> values, records::TextId kind)
{
    return run(sql, QVariantList(values), kind);
}

// Counts rows, not ids: for 4, 4 and 9, with 4 and 9 held, a DELETE changes 1 + 0 + 1 = 2.
std::int64_t Library::Impl::run_for_each(const char* sql, std::span<const std::int64_t> ids)
{
    QSqlQuery& statement = prepared(sql);
    std::int64_t changed = 0;
    for (std::int64_t id : ids) {
        run(statement, {QVariant::fromValue<qint64>(id)}, &records::Texts::library_write_failed);
        // The driver gives -1 when it does not know the number; that must not lower the sum.
        changed += std::max(0, statement.numRowsAffected());
    }
    return changed;
}

// A result without rows gives 0, as does a NULL.
std::int64_t Library::Impl::single_number(const QString& sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = run(sql, values, &Texts::library_unreachable);
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Always throws, so callers need no return after it. `kind` is the message used when the native
// code says nothing more exact.
void Library::Impl::fail(const QSqlError& error, records::TextId kind) const
{
    const std::string detail = error.text().toStdString();
    if (is_sqlite()) {
        bool numeric = false;
        const int code = error.nativeErrorCode().toInt(&numeric);
        sqlite3* handle = sqlite_handle(db);
        // The system's own error number is what separates a full disk from other input/output
        // errors.
        const int system_error = handle ? sqlite3_system_errno(handle) : 0;
        throw LibraryError(numeric ? sqlite_kind(code, system_error, kind) : kind, detail);
    }
    throw LibraryError(postgresql_kind(error.nativeErrorCode(), kind), detail);
}

void Library::Impl::set_lock_wait(std::chrono::milliseconds wait)
{
    // At least 1 ms: for PostgreSQL a zero would mean no limit, for SQLite no wait at all.
    const qint64 ms = std::max<qint64>(1, wait.count());
    if (is_sqlite()) {
        // A number this program made, not text from outside: PRAGMA takes no bound values.
        run(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms), {}, &Texts::library_unreachable);
    } else {
        // The `false` makes the setting last for the session, not just for the current
        // transaction.
        run(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {QString::number(ms) + QStringLiteral("ms")},
            &Texts::library_unreachable);
    }
}

void Library::Impl::begin()
{
    // IMMEDIATE takes the write lock at once, so two writers queue instead of one failing on
    // its first write.
    run(is_sqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}, &Texts::library_write_failed);
}

void Library::Impl::commit()
{
    // A SELECT with rows still unread would keep SQLite's read transaction open after the COMMIT.
    // finish() drops the rows and leaves the statement ready for reuse.
    for (auto& [sql, query] : _prepared) {
        query.finish();
    }
    run(QStringLiteral("COMMIT"), {}, &Texts::library_write_failed);
}

void Library::Impl::rollback()
{
    for (auto& [sql, query] : _prepared) {
        query.finish();
    }
    // Run directly and not through `run`, so a failing ROLLBACK throws nothing over the error
    // being handled.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); // nothing to do when the transaction never began
}

// Runs `body` between begin and commit, and again after a lock while time is left. With the
// default 30000 ms the first attempt waits 250 ms for a lock, then `waiting` is called and the
// next attempt may wait the remaining 29750 ms or so. A restartable body must therefore set its
// results afresh on each run.
void Library::Impl::write_transaction(const std::function<void()>& body, bool restartable)
{
    // Fixed once, so all the attempts share one time limit.
    const auto deadline = Clock::now() + options.wait_for_writer;
    bool told = false;
    auto wait = std::min(FIRST_WAIT, options.wait_for_writer);
    for (;;) {
        set_lock_wait(wait);
        bool began = false;
        try {
            begin();
            began = true;
            if (!restartable) {
                // The body cannot run twice: it waits here as long as it may, once.
                set_lock_wait(std::max(std::chrono::milliseconds(1),
                                       std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())));
            }
            body();
            commit();
            set_lock_wait(options.wait_for_writer);
            return;
        } catch (const LibraryError& error) {
            // Comes before set_lock_wait: PostgreSQL refuses further statements in a failed
            // transaction until it is rolled back.
            rollback();
            _reads.clear(); // a read cached inside the failed transaction may not exist
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A body that cannot run twice may still be tried again while `began` is false,
            // because it has not run yet.
            if (!is_locked(error) || left.count() <= 0 || (began && !restartable)) {
                set_lock_wait(options.wait_for_writer);
                throw;
            }
            if (!told && options.waiting) {
                options.waiting();
            }
            told = true;
            wait = left;
            // PostgreSQL gives up at once on a deadlock; give the other writer a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } catch (...) {
            // For what the body throws besides LibraryError, such as a failure inside the `next`
            // of store_all; it is passed on and never tried again.
            rollback();
            _reads.clear();
            set_lock_wait(options.wait_for_writer);
            throw;
        }
    }
}

void Library::Impl::read_transaction(const std::function<void()>& body)
{
    // All SELECTs in the body see one state of the library, even while other programs commit. For
    // SQLite that state is fixed by the first read, not by BEGIN.
    run(is_sqlite() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {},
        &Texts::library_unreachable);
    try {
        body();
    } catch (...) {
        rollback();
        throw;
    }
    rollback(); // nothing was written
}

// Asks only the cache; null means not loaded yet, not that the read does not exist.
std::shared_ptr<const StoredRead> Library::Impl::cached_read(std::int64_t id) const
{
    const auto found = _reads.find(id);
    return found == _reads.end() ? nullptr : found->second;
}

// Loads a read once and shares it afterwards. Holders of the pointer keep their copy alive when a
// failed write empties the cache.
std::shared_ptr<const StoredRead> Library::Impl::read(std::int64_t id)
{
    if (auto found = _reads.find(id); found != _reads.end()) {
        return found->second;
    }
    QSqlQuery& query = prepared("SELECT d.id, m.serial_number, m.meter_number, d.family, d.firmware, d.mode, "
                                "d.unit_numbers, d.downloaded_at, d.program, d.program_version, d.record_count "
                                "FROM reads d JOIN meters m ON m.id = d.meter_id WHERE d.id = ?");
    run(query, {QVariant::fromValue<qint64>(id)}, &Texts::library_unreachable);
    if (!query.next()) {
        throw LibraryError(&Texts::library_damaged, "record without its read " + std::to_string(id));
    }
    auto stored = std::make_shared<StoredRead>();
    stored->id = query.value(0).toLongLong();
    // Fetched as 64 bits because an unsigned 32-bit number such as 4000000000 does not fit a
    // signed int.
    stored->meter.serial_number = static_cast<std::uint32_t>(query.value(1).toLongLong());
    stored->meter.meter_number = static_cast<std::uint32_t>(query.value(2).toLongLong());
    stored->meter.family = query.value(3).toInt();
    stored->meter.firmware = static_cast<std::uint16_t>(query.value(4).toInt());
    stored->mode = query.value(5).toInt();
    stored->unit_numbers = unit_numbers_of(query.value(6).toByteArray());
    stored->downloaded_at = QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong(), Qt::UTC);
    stored->program = query.value(8).toString().toStdString();
    stored->program_version = query.value(9).toString().toStdString();
    stored->record_count = query.value(10).toInt();
    query.finish();
    return _reads.emplace(id, std::move(stored)).first->second;
}

// Two bytes per number, low byte first whatever the machine: 258 (0x0102) becomes 02 01.
// unit_numbers_of reads the same order.
QByteArray unit_bytes(const protocol::UnitNumbers& numbers)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(numbers.size() * 2));
    for (std::uint16_t number : numbers) {
        out.append(static_cast<char>(number & 0xff));
        out.append(static_cast<char>(number >> 8));
    }
    return out;
}

protocol::UnitNumbers unit_numbers_of(const QByteArray& bytes)
{
    protocol::UnitNumbers numbers;
    // Stops before a lone last byte: five bytes give two numbers.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // char may be signed; without the casts a byte of 0xFF would widen to -1 and set all the
        // high bits.
        numbers.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                     static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    }
    return numbers;
}

QByteArray byte_array(const protocol::Bytes& bytes)
{
    // Copies the bytes, so the result does not depend on `bytes` staying alive.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

protocol::Bytes bytes_of(const QByteArray& bytes)
{
    return protocol::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
}

} // namespace vx::library
