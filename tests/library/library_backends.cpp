#include "library_backends.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cstring>

namespace vx::test {
namespace {

// Qt loads database drivers only inside an application object; one for the whole test program.
class CoreApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            _app = std::make_unique<QCoreApplication>(_argc, _argv.data());
        }
    }
    void TearDown() override { _app.reset(); }

private:
    int _argc = 1;
    char _name[16] = "library_test";
    std::array<char*, 2> _argv{_name, nullptr};
    std::unique_ptr<QCoreApplication> _app;
};

[[maybe_unused]] const auto* const ENVIRONMENT = ::testing::AddGlobalTestEnvironment(new CoreApplication);

} // namespace

LibraryPlace::LibraryPlace(library::Backend backend)
{
    if (backend == library::Backend::sqlite) {
        library::LibraryLocation location;
        location.path = _folder.filePath(QStringLiteral("library.sqlite"));
        _location = location;
        return;
    }
    const QString admin = qEnvironmentVariable("VX_TEST_POSTGRESQL");
    if (admin.isEmpty()) {
        _why = "no PostgreSQL server for the tests: VX_TEST_POSTGRESQL names none (scripts/postgres-cluster.sh "
               "starts one)";
        return;
    }
    const library::LibraryLocation server = library::parse_location(admin);
    static std::atomic<int> counter{0};
    // A name this test makes from numbers, never text from outside.
    _database = QStringLiteral("vx_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    _admin_connection = QStringLiteral("admin_") + _database;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), _admin_connection);
        db.setHostName(server.host);
        if (server.port > 0) {
            db.setPort(server.port);
        }
        db.setUserName(server.user);
        db.setDatabaseName(server.database);
        if (!db.open()) {
            _why = "cannot reach the PostgreSQL server of VX_TEST_POSTGRESQL: " + db.lastError().text().toStdString();
            return;
        }
        QSqlQuery create(db);
        if (!create.exec(QStringLiteral("CREATE DATABASE ") + _database)) {
            _why = "cannot create a test database: " + create.lastError().text().toStdString();
            return;
        }
    }
    library::LibraryLocation location = server;
    location.database = _database;
    _location = location;
}

LibraryPlace::~LibraryPlace()
{
    if (_admin_connection.isEmpty()) {
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(_admin_connection);
        if (db.isOpen() && _location) {
            QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + _database + QStringLiteral(" WITH (FORCE)"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(_admin_connection);
}

QString LibraryPlace::text() const
{
    if (!_location) {
        return {};
    }
    if (_location->backend == library::Backend::sqlite) {
        return _location->path;
    }
    QString url = QStringLiteral("postgresql://") + _location->user + QStringLiteral("@/") + _location->database +
                  QStringLiteral("?host=") + _location->host;
    if (_location->port > 0) {
        url += QStringLiteral("&port=") + QString::number(_location->port);
    }
    return url;
}

std::string backend_name(const ::testing::TestParamInfo<library::Backend>& info)
{
    return info.param == library::Backend::sqlite ? "SQLite" : "PostgreSQL";
}

} // namespace vx::test
