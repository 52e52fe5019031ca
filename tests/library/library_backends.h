#pragma once
// The two kinds of library every library test runs against: a new SQLite file in a temporary
// folder, and a new database on the PostgreSQL server named by VX_TEST_POSTGRESQL (an address
// of a database the test may create others from, e.g. "postgresql://postgres@%2Ftmp%2Fpg/postgres").
// Without that server the PostgreSQL cases skip, saying so; where VX_REQUIRE_POSTGRESQL is set
// (CI) they fail instead.
#include "library/library.h"
#include "sample_read.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace vx::test {

// A fresh, empty place for a library; removed when the test ends.
class LibraryPlace {
public:
    explicit LibraryPlace(library::Backend backend);
    ~LibraryPlace();
    LibraryPlace(const LibraryPlace&) = delete;
    LibraryPlace& operator=(const LibraryPlace&) = delete;

    // Empty when the backend is not available here; why() then says so.
    const std::optional<library::LibraryLocation>& location() const { return _location; }
    const std::string& why() const { return _why; }
    QString text() const; // the location as the command line takes it
    QString folder() const { return _folder.path(); }

private:
    QTemporaryDir _folder;
    std::optional<library::LibraryLocation> _location;
    QString _admin_connection;
    QString _database;
    std::string _why;
};

std::string backend_name(const ::testing::TestParamInfo<library::Backend>& info);

// Skips (or fails, in CI) a test whose backend is not here.
#define VX_NEED_LIBRARY(place)                                                                                       \
    do {                                                                                                             \
        if (!(place).location()) {                                                                                  \
            if (qEnvironmentVariableIsSet("VX_REQUIRE_POSTGRESQL"))                                                  \
                FAIL() << (place).why();                                                                             \
            GTEST_SKIP() << (place).why();                                                                           \
        }                                                                                                            \
    } while (false)

} // namespace vx::test
