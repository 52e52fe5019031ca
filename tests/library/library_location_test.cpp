// Library addresses: a file path, or a PostgreSQL address whose password is refused.
#include "library/library_error.h"
#include "library/library_location.h"

#include <gtest/gtest.h>

namespace vx::library {
namespace {

TEST(LibraryLocation, readsFilePathsAndPostgresqlAddresses)
{
    struct Case {
        const char* text;
        Backend backend;
        const char* path_or_host;
        int port;
        const char* user;
        const char* database;
    };
    const Case cases[] = {
        {"/home/grower/library.sqlite", Backend::sqlite, "/home/grower/library.sqlite", -1, "", ""},
        {"postgresql://lab@db.example.org/measurements", Backend::postgresql, "db.example.org", -1, "lab", "measurements"},
        {"postgres://lab@10.0.0.5:5433/m", Backend::postgresql, "10.0.0.5", 5433, "lab", "m"},
        {"postgresql://lab@[::1]:5432/m", Backend::postgresql, "::1", 5432, "lab", "m"},
        {"postgresql://lab@%2Frun%2Fpostgresql/m", Backend::postgresql, "/run/postgresql", -1, "lab", "m"},
        {"postgresql:///m?host=/tmp/pg&port=6000", Backend::postgresql, "/tmp/pg", 6000, "", "m"},
        {"postgresql://j%C3%BCrgen@host/lab%20data", Backend::postgresql, "host", -1, "j\xc3\xbcrgen", "lab data"},
    };
    for (const Case& c : cases) {
        const LibraryLocation location = parse_location(QString::fromUtf8(c.text));
        EXPECT_EQ(location.backend, c.backend) << c.text;
        EXPECT_EQ((c.backend == Backend::sqlite ? location.path : location.host).toStdString(), c.path_or_host) << c.text;
        EXPECT_EQ(location.port, c.port) << c.text;
        EXPECT_EQ(location.user.toStdString(), c.user) << c.text;
        EXPECT_EQ(location.database.toStdString(), c.database) << c.text;
    }
}

TEST(LibraryLocation, refusesAPasswordAndWhatItCannotFollow)
{
    struct Case {
        const char* text;
        records::TextId expected;
    };
    const Case cases[] = {
        {"postgresql://lab:secret@host/m", &records::Texts::library_password_in_location},
        {"postgresql://lab@host/m?password=secret", &records::Texts::library_password_in_location},
        {"postgresql://lab@host:99999/m", &records::Texts::library_bad_location},
        {"postgresql://lab@host:port/m", &records::Texts::library_bad_location},
        {"postgresql://lab@host", &records::Texts::library_bad_location},
        {"postgresql://lab@host/m?options=-c%20x", &records::Texts::library_bad_location},
        {"postgresql://lab@host/m?sslmode=maybe", &records::Texts::library_bad_location},
        {"  ", &records::Texts::library_bad_location},
    };
    for (const Case& c : cases) {
        try {
            parse_location(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text << " was taken";
        } catch (const LibraryError& error) {
            EXPECT_EQ(error.message(), c.expected) << c.text;
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << "the password is never repeated";
        }
    }
    // What the user is shown never holds a password.
    EXPECT_EQ(parse_location(QStringLiteral("postgresql://lab@%2Frun%2Fpg:5433/m")).display(),
              QStringLiteral("postgresql://lab@%2Frun%2Fpg:5433/m"));
}

} // namespace
} // namespace vx::library
