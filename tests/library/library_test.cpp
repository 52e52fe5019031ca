// The library on both databases: what a store keeps, that a record is kept once, finding,
// changing and removing records, and the schema's version.
#include "library/library.h"
#include "library_backends.h"
#include "library/library_error.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace vx::library {
namespace {

using test::sample_read;

class LibraryTest : public ::testing::TestWithParam<Backend> {
protected:
    test::LibraryPlace place{GetParam()};

    Library open() { return Library(*place.location()); }

    static std::vector<std::string> names(Library& library, const RecordFilter& filter, Sort sort = {})
    {
        std::vector<std::string> out;
        for (const StoredRecord& record : library.records(library.record_ids(filter, sort))) {
            out.push_back(record.name);
        }
        return out;
    }
};

TEST_P(LibraryTest, keepsWhatTheMeterSentWithTheRead)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    const ReadToStore read = sample_read(3, 7);
    const StoreResult result = library.store(read);
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.already, 0);

    const auto stored = library.records(library.record_ids());
    ASSERT_EQ(stored.size(), 3U);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].raw, read.records[i].raw);
        EXPECT_EQ(stored[i].name, read.records[i].name);
        EXPECT_EQ(stored[i].number, i + 1);
        EXPECT_EQ(stored[i].read->id, result.read_id);
    }
    const StoredRead& kept = *stored[0].read;
    EXPECT_EQ(kept.meter, read.meter);
    EXPECT_EQ(kept.mode, read.mode);
    EXPECT_EQ(kept.unit_numbers, read.unit_numbers);
    EXPECT_EQ(kept.downloaded_at, read.downloaded_at);
    EXPECT_EQ(kept.program, read.program);
    EXPECT_EQ(kept.program_version, read.program_version);
    EXPECT_EQ(kept.record_count, 3);
}

TEST_P(LibraryTest, keepsEachRecordOnceHoweverOftenAndWhereverItIsRead)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    const ReadToStore first = sample_read(4, 1);
    library.store(first);

    // Read again, unchanged.
    StoreResult again = library.store(first);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.already, 4);

    // The meter's memory was cleared after two of them were copied back in: renumbered from 1,
    // with one new measurement.
    ReadToStore renumbered = first;
    renumbered.records = {first.records[2], first.records[3], sample_read(1, 99).records[0]};
    for (std::size_t i = 0; i < renumbered.records.size(); ++i) {
        renumbered.records[i].number = static_cast<std::uint32_t>(i + 1);
    }
    again = library.store(renumbered);
    EXPECT_EQ(again.added, 1);
    EXPECT_EQ(again.already, 2);

    // The same bytes from another meter, or under another name, are other records; a record
    // twice in one read is kept once.
    ReadToStore other_meter = first;
    other_meter.meter.serial_number += 1;
    ReadToStore renamed = sample_read(1, 1);
    renamed.records[0].name = "renamed";
    renamed.records.push_back(renamed.records[0]);
    EXPECT_EQ(library.store(other_meter).added, 4);
    const StoreResult twice = library.store(renamed);
    EXPECT_EQ(twice.added, 1);
    EXPECT_EQ(twice.already, 1);

    EXPECT_EQ(library.count(), 4 + 1 + 4 + 1);
    EXPECT_EQ(library.stats().reads, 5);
}

TEST_P(LibraryTest, findsRecordsByMeterFamilyDateTextAndTags)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    ReadToStore march = sample_read(3, 1, 111); // R1-1 .. R1-3, 2026-03-01 09:30:01
    ReadToStore april = sample_read(2, 2, 222); // R2-1, R2-2
    april.downloaded_at = QDateTime(QDate(2026, 4, 2), QTime(12, 0), Qt::UTC);
    april.meter.family = 6;
    march.records[0].note = "Greenhouse 100% East";
    march.records[1].name = "Bench_4";
    library.store(march);
    library.store(april);
    const auto all = library.record_ids();
    library.add_tag(std::vector<std::int64_t>{all[0], all[3]}, "tomato");
    library.add_tag(std::vector<std::int64_t>{all[3]}, "week 12");

    const QDateTime april_first(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC);
    struct Case {
        const char* what;
        RecordFilter filter;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"everything, in download order", {}, {"R1-1", "Bench_4", "R1-3", "R2-1", "R2-2"}},
        {"one meter", {.serial_number = 222}, {"R2-1", "R2-2"}},
        {"one family", {.family = 4}, {"R1-1", "Bench_4", "R1-3"}},
        {"since", {.since = april_first}, {"R2-1", "R2-2"}},
        {"until", {.until = april_first}, {"R1-1", "Bench_4", "R1-3"}},
        {"a range holding nothing", {.since = april_first, .until = april_first.addSecs(60)}, {}},
        {"a name, any case", {.text = "bench"}, {"Bench_4"}},
        {"a note", {.text = "greenhouse"}, {"R1-1"}},
        {"a % taken as itself", {.text = "100%"}, {"R1-1"}},
        {"an _ taken as itself", {.text = "h_4"}, {"Bench_4"}},
        {"a tag", {.tags = {"tomato"}}, {"R1-1", "R2-1"}},
        {"every tag given", {.tags = {"tomato", "week 12"}}, {"R2-1"}},
        {"a tag no record has", {.tags = {"cucumber"}}, {}},
        {"meter and tag together", {.serial_number = 111, .tags = {"tomato"}}, {"R1-1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(library, c.filter), c.expected) << c.what;
        EXPECT_EQ(library.count(c.filter), static_cast<std::int64_t>(c.expected.size())) << c.what;
    }

    EXPECT_EQ(names(library, {}, {SortKey::name, true}),
              (std::vector<std::string>{"R2-2", "R2-1", "R1-3", "R1-1", "Bench_4"}));
    EXPECT_EQ(names(library, {}, {SortKey::meter, true}),
              (std::vector<std::string>{"R2-2", "R2-1", "R1-3", "Bench_4", "R1-1"}));
    EXPECT_EQ(names(library, {}, {SortKey::number}),
              (std::vector<std::string>{"R1-1", "R2-1", "Bench_4", "R2-2", "R1-3"}));
}

TEST_P(LibraryTest, tagsNotesAndDeletionsChangeOnlyTheRecordsGiven)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    library.store(sample_read(4, 3));
    const auto ids = library.record_ids();
    const std::vector<std::int64_t> first_two{ids[0], ids[1]};

    library.add_tag(first_two, "  shade ");
    library.add_tag(first_two, "shade"); // again: nothing new
    library.set_note(std::vector<std::int64_t>{ids[1]}, "under the vent");
    auto records = library.records(ids);
    EXPECT_EQ(records[0].tags, std::vector<std::string>{"shade"});
    EXPECT_EQ(records[1].note, "under the vent");
    EXPECT_TRUE(records[2].tags.empty());
    EXPECT_EQ(library.tags(), std::vector<std::string>{"shade"});

    library.remove_tag(std::vector<std::int64_t>{ids[0]}, "shade");
    EXPECT_EQ(library.count({.tags = {"shade"}}), 1);

    EXPECT_EQ(library.remove(first_two), 2);
    EXPECT_EQ(library.remove(first_two), 0);
    EXPECT_EQ(library.count(), 2);
    EXPECT_TRUE(library.tags().empty()) << "a tag no record holds any more goes with them";
    EXPECT_EQ(library.records(first_two).size(), 0U);
    EXPECT_TRUE(library.check().empty());

    for (const std::string& bad : std::vector<std::string>{"", "   ", std::string(65, 'x'), "two\nlines"}) {
        try {
            library.add_tag(std::vector<std::int64_t>{ids[2]}, bad);
            ADD_FAILURE() << "tag \"" << bad << "\" was taken";
        } catch (const LibraryError& error) {
            EXPECT_EQ(error.message(), &records::Texts::library_bad_tag);
        }
    }
}

TEST_P(LibraryTest, statsCountWhatTheLibraryHolds)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    EXPECT_EQ(library.stats().records, 0);
    EXPECT_FALSE(library.stats().first_download.isValid());
    library.store(sample_read(5, 1, 1));
    library.store(sample_read(2, 50, 2));
    library.add_tag(library.record_ids(), "a");
    const LibraryStats stats = library.stats();
    EXPECT_EQ(stats.records, 7);
    EXPECT_EQ(stats.reads, 2);
    EXPECT_EQ(stats.meters, 2);
    EXPECT_EQ(stats.tags, 1);
    EXPECT_GT(stats.bytes, 0);
    EXPECT_EQ(stats.first_download, sample_read(0, 1).downloaded_at);
    EXPECT_EQ(stats.last_download, sample_read(0, 50).downloaded_at);
}

TEST_P(LibraryTest, aNewerSchemaIsRefusedAndLeftAsItIs)
{
    VX_NEED_LIBRARY(place);
    {
        Library library = open();
        library.store(sample_read(2, 1));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            place.location()->backend == Backend::sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
            QStringLiteral("raw"));
        db.setDatabaseName(place.location()->backend == Backend::sqlite ? place.location()->path
                                                                        : place.location()->database);
        db.setHostName(place.location()->host);
        db.setUserName(place.location()->user);
        if (place.location()->port > 0) {
            db.setPort(place.location()->port);
        }
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE library_info SET value = ? WHERE name = 'schema_version'"));
        query.addBindValue(QString::number(SCHEMA_VERSION + 1));
        ASSERT_TRUE(query.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    try {
        Library library = open();
        FAIL() << "a newer library was opened";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.message(), &records::Texts::library_newer);
        EXPECT_NE(error.text(records::Language::Chinese), error.text(records::Language::English));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LibraryTest, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         test::backend_name);

} // namespace
} // namespace vx::library
