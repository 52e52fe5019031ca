// Looking after a library: its figures, a check of what it holds, and a copy of it.
#include "library/library_impl.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vx::library {
namespace {

using records::Texts;

// Qt hands the driver's connection over inside a QVariant, and the type name is checked before the
// cast because other drivers store other types there. The connection still belongs to Qt: the
// pointer is borrowed and must not be closed by the caller.
sqlite3* handle_of(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        throw LibraryError(&Texts::library_unreachable, "no SQLite handle");
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Asks the system to put a file, or a folder's list of names, on the disk. It is best effort: a
// path that cannot be opened is passed over and the result of the sync is not reported. On Windows
// it does nothing.
void sync_file(const QString& path)
{
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

void copy_with_backup_api(sqlite3* source, const QString& target)
{
    // The copy is made under a name of its own beside the target and renamed only when whole.
    QTemporaryFile partial(QFileInfo(target).absolutePath() + QStringLiteral("/.library-backup-XXXXXX"));
    // Being in the target's own folder keeps the later rename within one file system, where it can
    // replace the target in one step.
    if (!partial.open()) {
        throw LibraryError(&Texts::library_write_failed, target.toStdString() + ": " + partial.errorString().toStdString());
    }
    // Closing leaves the empty file and its name in place for SQLite to open. Until auto-removal
    // is switched off below, any throw deletes the file.
    partial.close();
    sqlite3* raw_copy = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(partial.fileName()).constData(), &raw_copy,
                                       SQLITE_OPEN_READWRITE, nullptr);
    // Owned before the result is checked, because SQLite usually hands out a connection even when
    // opening fails, and that one has to be closed too.
    std::unique_ptr<sqlite3, SqliteCloser> copy(raw_copy);
    if (opened != SQLITE_OK) {
        throw LibraryError(&Texts::library_write_failed, sqlite3_errstr(opened));
    }
    // One step copies every page inside one read transaction: a consistent picture, while
    // writers go on appending to the log.
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup) {
        throw LibraryError(&Texts::library_write_failed, sqlite3_errmsg(copy.get()));
    }
    // -1 asks for all remaining pages at once.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Called whatever the step returned, since it is what releases the backup object.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        // The step's code is reported first, as it tells what went wrong during the copying.
        const int code = stepped != SQLITE_DONE ? stepped : finished;
        // The low byte of an extended code is its primary code: 266, a read error, gives 266 &
        // 0xff = 10, the general I/O error. So every variant of a full disk gets the disk message.
        throw LibraryError((code & 0xff) == SQLITE_FULL ? &Texts::library_disk_full : &Texts::library_write_failed,
                           sqlite3_errstr(code));
    }
    copy.reset(); // closes the copy, which folds its log into the file
    sync_file(partial.fileName());
    std::error_code error;
    // Replaces a file already at the target. If it fails, an earlier backup there is left as it
    // was.
    std::filesystem::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData(),
                            error);
    if (error) {
        throw LibraryError(&Texts::library_write_failed, target.toStdString() + ": " + error.message());
    }
    partial.setAutoRemove(false);
    // The rename is a change to the folder, so the folder is synced as well.
    sync_file(QFileInfo(target).absolutePath());
}

} // namespace

// Each figure is a statement of its own, with no transaction opened around them, so figures can
// differ slightly while someone else writes.
LibraryStats Library::stats()
{
    LibraryStats stats;
    stats.records = _impl->single_number(QStringLiteral("SELECT COUNT(*) FROM records"));
    stats.reads = _impl->single_number(QStringLiteral("SELECT COUNT(*) FROM reads"));
    stats.meters = _impl->single_number(QStringLiteral("SELECT COUNT(*) FROM meters"));
    stats.tags = _impl->single_number(QStringLiteral("SELECT COUNT(*) FROM tags"));
    // On an empty table MIN and MAX are NULL, which would read as 0 and show a download in 1970.
    // The dates are left unset instead.
    if (stats.reads > 0) {
        QSqlQuery span = _impl->run(QStringLiteral("SELECT MIN(downloaded_at), MAX(downloaded_at) FROM reads"), {},
                                    &Texts::library_unreachable);
        if (span.next()) {
            stats.first_download = QDateTime::fromMSecsSinceEpoch(span.value(0).toLongLong(), Qt::UTC);
            stats.last_download = QDateTime::fromMSecsSinceEpoch(span.value(1).toLongLong(), Qt::UTC);
        }
    }
    if (_impl->is_sqlite()) {
        const QString path = _impl->location.path;
        // Pages not yet folded into the main file sit in the log beside it, so both count.
        // QFileInfo gives size 0 for a missing file, so a library without a log needs no special
        // case.
        stats.bytes = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    } else {
        stats.bytes = _impl->single_number(QStringLiteral("SELECT pg_database_size(current_database())"));
    }
    return stats;
}

// Collects what it finds as lines of text; an empty list means no check found anything.
std::vector<std::string> Library::check()
{
    std::vector<std::string> problems;
    // Each row the query returns is one problem. The columns follow the label, so record 12 with
    // no bytes reads "record of the wrong size: 12, 0".
    auto collect = [&](const QString& sql, const char* what) {
        QSqlQuery query = _impl->run(sql, {}, &Texts::library_damaged);
        while (query.next()) {
            std::string line = what;
            for (int i = 0; i < query.record().count(); ++i) {
                line += (i == 0 ? " " : ", ") + query.value(i).toString().toStdString();
            }
            problems.push_back(line);
        }
    };
    if (_impl->is_sqlite()) {
        QSqlQuery integrity = _impl->run(QStringLiteral("PRAGMA integrity_check"), {}, &Texts::library_damaged);
        while (integrity.next()) {
            const QString line = integrity.value(0).toString();
            // A sound database answers with the single row "ok"; any other row describes a fault.
            if (line != QLatin1String("ok")) {
                problems.push_back(line.toStdString());
            }
        }
        collect(QStringLiteral("PRAGMA foreign_key_check"), "broken reference:");
        // The text index answers for itself: this SQLite's integrity_check does not look inside it.
        QSqlQuery index(_impl->db);
        // A command to the full-text index, not a new row: text written to the column named like
        // the table is taken as an instruction. A mismatch comes back as a failed statement, which
        // is why collect() is not used here.
        if (!index.exec(QStringLiteral("INSERT INTO record_text (record_text) VALUES ('integrity-check')"))) {
            problems.push_back("text index: " + index.lastError().text().toStdString());
        }
    }
    collect(QStringLiteral("SELECT r.id FROM records r LEFT JOIN record_raw w ON w.record_id = r.id "
                           "WHERE w.record_id IS NULL"),
            "record without its bytes:");
    // The number put in place of the mark is a constant of the program, not input, so it can stand
    // in the statement itself.
    collect(QStringLiteral("SELECT record_id, LENGTH(raw) FROM record_raw WHERE LENGTH(raw) <> ?")
                .replace(QLatin1Char('?'), QString::number(RECORD_SIZE)),
            "record of the wrong size:");
    // Each unit number takes two bytes.
    collect(QStringLiteral("SELECT id FROM reads WHERE LENGTH(unit_numbers) <> ?")
                .replace(QLatin1Char('?'), QString::number(protocol::UNIT_COUNT * 2)),
            "read without its 60 unit numbers:");
    return problems;
}

void Library::backup(const QString& file)
{
    if (!_impl->is_sqlite()) {
        throw LibraryError(&Texts::library_backup_unsupported, {});
    }
    // Refused because the final rename would put the copy in place of the file this connection has
    // open.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(_impl->location.path).absoluteFilePath()) {
        throw LibraryError(&Texts::library_write_failed, "the copy would replace the library itself");
    }
    copy_with_backup_api(handle_of(_impl->db), file);
}

} // namespace vx::library
