/*
 * Turns the text that names a library into a LibraryLocation, and a location back into text for
 * display. parse_location sends texts with a PostgreSQL scheme to parse_postgresql, which cuts the
 * address apart at its delimiters and then applies the parameters; other non-blank text is taken
 * as a file path. Text that breaks a rule ends in a LibraryError, with a separate message for a
 * password in the location.
 */
#include "library/library_location.h"

#include "library/library_error.h"

#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace vx::library {
namespace {

bool has_scheme(const QString& text, QString* rest)
{
    for (const char* scheme : {"postgresql://", "postgres://"}) {
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            *rest = text.mid(static_cast<qsizetype>(qstrlen(scheme)));
            return true;
        }
    }
    return false;
}

[[noreturn]] void refuse(const QString& why)
{
    throw LibraryError(&records::Texts::library_bad_location, why.toStdString());
}

// An empty text is refused as well, so "host:/lib" is an error and not a request for the default
// port.
int port_of(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        refuse(QStringLiteral("port \"%1\"").arg(text));
    }
    return port;
}

// Used on parts already cut out, never on the whole address: in "a%40b@host" the encoded sign
// belongs to the user name and must not act as a delimiter.
QString decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// For "anna@[::1]:5433/lib?sslmode=require" the parameters go first, then the database "lib", the
// user "anna", port 5433 and the brackets, leaving host "::1". Each step relies on the earlier
// ones having removed their part.
LibraryLocation parse_postgresql(const QString& rest)
{
    LibraryLocation location;
    location.backend = Backend::postgresql;
    QString address = rest;
    QString parameters;
    if (const auto question = address.indexOf(QLatin1Char('?')); question >= 0) {
        parameters = address.mid(question + 1);
        address.truncate(question);
    }
    QString authority = address;
    if (const auto slash = address.indexOf(QLatin1Char('/')); slash >= 0) {
        authority = address.left(slash);
        location.database = decoded(address.mid(slash + 1));
    }
    if (const auto at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user_info = authority.left(at);
        authority = authority.mid(at + 1);
        // Tested before decoding, so a user name may contain a colon written as %3A. The error
        // carries no detail, which keeps the password out of it.
        if (user_info.contains(QLatin1Char(':'))) {
            throw LibraryError(&records::Texts::library_password_in_location, {});
        }
        location.user = decoded(user_info);
    }
    // A port after the last colon, unless that colon belongs to a bracketed IPv6 address.
    if (const auto colon = authority.lastIndexOf(QLatin1Char(':'));
        colon >= 0 && authority.indexOf(QLatin1Char(']'), colon) < 0) {
        location.port = port_of(authority.mid(colon + 1));
        authority.truncate(colon);
    }
    // Works only after the port has been cut off, since the closing bracket must be the last
    // character.
    if (authority.startsWith(QLatin1Char('[')) && authority.endsWith(QLatin1Char(']'))) {
        authority = authority.mid(1, authority.size() - 2);
    }
    location.host = decoded(authority);

    const QUrlQuery query(parameters);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            location.host = value;
        } else if (key == QLatin1String("port")) {
            location.port = port_of(value);
        } else if (key == QLatin1String("sslmode")) {
            location.sslmode = value;
        } else if (key == QLatin1String("password")) {
            throw LibraryError(&records::Texts::library_password_in_location, {});
        } else {
            refuse(QStringLiteral("unknown parameter \"%1\"").arg(key));
        }
    }
    // The name is already decoded here, so a slash written as %2F is refused too. An empty host is
    // let through.
    if (location.database.isEmpty() || location.database.contains(QLatin1Char('/'))) {
        refuse(QStringLiteral("no database named after the host"));
    }
    static const QStringList SSL_MODES{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                       QStringLiteral("require"), QStringLiteral("verify-ca"),
                                       QStringLiteral("verify-full")};
    if (!location.sslmode.isEmpty() && !SSL_MODES.contains(location.sslmode)) {
        refuse(QStringLiteral("sslmode \"%1\"").arg(location.sslmode));
    }
    return location;
}

} // namespace

// Parts are percent-encoded so that their characters cannot pass for delimiters: host "::1" is
// shown as "%3A%3A1", which parse_location decodes again. The sslmode is not shown.
QString LibraryLocation::display() const
{
    if (backend == Backend::sqlite) {
        return path;
    }
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty()) {
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    }
    text += QString::fromUtf8(QUrl::toPercentEncoding(host));
    if (port > 0) {
        text += QLatin1Char(':') + QString::number(port);
    }
    return text + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
}

LibraryLocation parse_location(const QString& text)
{
    QString rest;
    if (has_scheme(text, &rest)) {
        return parse_postgresql(rest);
    }
    // Trimming serves this test only; the path is kept with its spaces. `backend` is not set here,
    // so the type's default has to be sqlite.
    if (text.trimmed().isEmpty()) {
        refuse(QStringLiteral("empty path"));
    }
    LibraryLocation location;
    location.path = text;
    return location;
}

// Only builds the path; neither the folder nor the file is created here.
QString default_library_path()
{
    // The window's own data folder (organisation, then program), shared with the command line,
    // whose program name differs.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Terovask/vantrollix/library.sqlite");
}

} // namespace vx::library
