#pragma once
// Where the measurement library lives: an SQLite file (the default, in the user's data folder)
// or a shared PostgreSQL database named by "postgresql://user@host:port/database". The password
// of a shared library comes from PGPASSWORD or a .pgpass file, as PostgreSQL's own tools take it;
// an address that carries one is refused, so the program never keeps it in clear.
#include <QString>

namespace vx::library {

enum class Backend { sqlite, postgresql };

struct LibraryLocation {
    Backend backend = Backend::sqlite;
    QString path;      // SQLite: the file
    QString host;      // PostgreSQL: a host name, an address or a socket folder ("/run/postgresql")
    int port = -1;     // -1: PostgreSQL's default
    QString user;      // empty: PostgreSQL's default (PGUSER, the login name)
    QString database;
    QString sslmode;   // empty: libpq's default

    // The location as the user may be shown it; never holds a password.
    QString display() const;
};

// A file path, or a "postgresql://" (or "postgres://") address: user@, host (a socket folder
// percent-encoded, "%2Frun%2Fpostgresql"), :port, /database, and the parameters host, port and
// sslmode. Throws LibraryError: library_password_in_location for a password, library_bad_location
// for anything else it cannot follow.
LibraryLocation parse_location(const QString& text);

// The library in the user's data folder: ".../vantrollix/library.sqlite".
QString default_library_path();

} // namespace vx::library
