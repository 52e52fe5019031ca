// A second program for the library tests, so that faults happen in a real process: a store that
// is killed, two programs writing at once, a program holding the library locked, a process
// whose files may not grow (a full disk), one without the right to write (as "nobody").
//
//   library_tool [--as-nobody] [--file-limit BYTES] store LOCATION COUNT SEED [REPEAT]
//   library_tool hold LOCATION exclusive|write SECONDS
//
// Prints "storing" before each store, "stored N" after it, "locked" once it holds the lock; a
// LibraryError's English text goes to standard error with exit status 3.
#include "library/library.h"
#include "sample_read.h"
#include "library/library_error.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using namespace vx;

int store(const QString& where, int count, std::uint32_t seed, int repeat)
{
    library::LibraryOptions options;
    options.waiting = [] {
        std::fprintf(stderr, "%s\n", std::string(records::text(&records::Texts::library_waiting,
                                                                records::Language::English))
                                         .c_str());
        std::fflush(stderr);
    };
    library::Library library(library::parse_location(where), options);
    for (int i = 0; i < repeat; ++i) {
        const library::ReadToStore read = test::sample_read(count, seed + static_cast<std::uint32_t>(i));
        std::printf("storing\n");
        std::fflush(stdout);
        const library::StoreResult result = library.store(read);
        std::printf("stored %d\n", result.added);
        std::fflush(stdout);
    }
    return 0;
}

int hold(const QString& where, const std::string& how, int seconds)
{
    const library::LibraryLocation location = library::parse_location(where);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            location.backend == library::Backend::sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
        db.setDatabaseName(location.backend == library::Backend::sqlite ? location.path : location.database);
        db.setHostName(location.host);
        db.setUserName(location.user);
        if (location.port > 0) {
            db.setPort(location.port);
        }
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", db.lastError().text().toStdString().c_str());
            return 2;
        }
        QSqlQuery query(db);
        std::vector<QString> steps;
        if (location.backend == library::Backend::sqlite) {
            if (how == "exclusive") {
                steps.push_back(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            }
            steps.push_back(QStringLiteral("BEGIN IMMEDIATE"));
            steps.push_back(QStringLiteral("UPDATE library_info SET value = value"));
            if (how == "exclusive") {
                steps.push_back(QStringLiteral("COMMIT")); // the exclusive lock stays after it
            }
        } else {
            steps.push_back(QStringLiteral("BEGIN"));
            steps.push_back(QStringLiteral("LOCK TABLE reads IN EXCLUSIVE MODE"));
        }
        for (const QString& step : steps) {
            if (!query.exec(step)) {
                std::fprintf(stderr, "%s\n", query.lastError().text().toStdString().c_str());
                return 2;
            }
        }
        std::printf("locked\n");
        std::fflush(stdout);
        QThread::sleep(static_cast<unsigned long>(seconds));
        query.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    return 0;
}

void drop_root()
{
#ifndef _WIN32
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        std::perror("setuid");
        std::exit(2);
    }
#endif
}

void limit_file_size(long long bytes)
{
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG instead
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
#else
    (void)bytes;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    while (!args.empty() && args.front().rfind("--", 0) == 0) {
        if (args.front() == "--as-nobody") {
            drop_root();
            args.erase(args.begin());
        } else if (args.front() == "--file-limit" && args.size() > 1) {
            limit_file_size(std::stoll(args[1]));
            args.erase(args.begin(), args.begin() + 2);
        } else {
            break;
        }
    }
    try {
        if (args.size() >= 4 && args[0] == "store") {
            return store(QString::fromStdString(args[1]), std::stoi(args[2]), static_cast<std::uint32_t>(std::stoul(args[3])),
                         args.size() > 4 ? std::stoi(args[4]) : 1);
        }
        if (args.size() == 4 && args[0] == "hold") {
            return hold(QString::fromStdString(args[1]), args[2], std::stoi(args[3]));
        }
    } catch (const library::LibraryError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
    std::fprintf(stderr, "usage: library_tool [--as-nobody] [--file-limit BYTES] store LOCATION COUNT SEED [REPEAT] | "
                         "hold LOCATION exclusive|write SECONDS\n");
    return 1;
}
