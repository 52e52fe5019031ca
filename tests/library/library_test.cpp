// The library on both databases: what a store keeps, that a record is kept once, finding,
// changing and removing records, and the schema's version.
#include "library/library.h"
#include "library_backends.h"
#include "library/library_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

    // Runs `statements` on a connection of its own, beside the library's code.
    bool run_directly(const std::vector<std::string>& statements)
    {
        const LibraryLocation& location = *place.location();
        bool done = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(
                location.backend == Backend::sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                QStringLiteral("raw"));
            db.setDatabaseName(location.backend == Backend::sqlite ? location.path : location.database);
            db.setHostName(location.host);
            db.setUserName(location.user);
            if (location.port > 0) {
                db.setPort(location.port);
            }
            done = db.open();
            for (const std::string& statement : statements) {
                QSqlQuery query(db);
                if (done && !query.exec(QString::fromStdString(statement))) {
                    ADD_FAILURE() << statement << ": " << query.lastError().text().toStdString();
                    done = false;
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return done;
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
    march.records[2].note = "the \"east\" door";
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
        {"a \" taken as itself", {.text = "\"east\""}, {"R1-3"}},
        {"two characters", {.text = "1-"}, {"R1-1", "R1-3"}},
        {"one character, any case", {.text = "b"}, {"Bench_4"}},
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
    EXPECT_EQ(library.count({.text = "the vent"}), 1);
    auto records = library.records(ids);
    EXPECT_EQ(records[0].tags, std::vector<std::string>{"shade"});
    EXPECT_EQ(records[1].note, "under the vent");
    EXPECT_TRUE(records[2].tags.empty());
    EXPECT_EQ(library.tags(), std::vector<std::string>{"shade"});

    library.remove_tag(std::vector<std::int64_t>{ids[0]}, "shade");
    EXPECT_EQ(library.count({.tags = {"shade"}}), 1);

    EXPECT_EQ(library.remove(first_two), 2);
    EXPECT_EQ(library.count({.text = "the vent"}), 0) << "a removed record's note is found no more";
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

// Reference spectra read from other tools' files: each kept once, a broken one refuses the lot.
TEST_P(LibraryTest, referenceSpectraAreKeptOnceAndABrokenOneKeepsNone)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    std::vector<double> daylight(31);
    for (std::size_t i = 0; i < daylight.size(); ++i) {
        daylight[i] = 0.5 + 0.01 * static_cast<double>(i);
    }
    std::vector<double> lamp(daylight.rbegin(), daylight.rend());
    EXPECT_EQ(library.keep_references({{0, "D65", daylight, {}}, {0, "Lamp 3000 K", lamp, {}}}), 2);
    EXPECT_EQ(library.keep_references({{0, "D65", daylight, {}}}), 0) << "the same spectrum again";
    EXPECT_EQ(library.keep_references({{0, "D65 again", daylight, {}}}), 1) << "another name is another reference";

    std::vector<double> with_nan = daylight;
    with_nan[7] = std::nan("");
    for (const KeptReference& broken : {KeptReference{0, "", daylight, {}},
                                        KeptReference{0, "short", std::vector<double>(30, 1.0), {}},
                                        KeptReference{0, "nan", with_nan, {}}}) {
        EXPECT_THROW(library.keep_references({{0, "new", lamp, {}}, broken}), LibraryError) << broken.name;
    }
    const std::vector<KeptReference> kept = library.references();
    ASSERT_EQ(kept.size(), 3U);
    EXPECT_EQ(kept[0].name, "D65");
    EXPECT_EQ(kept[0].values, daylight);
    EXPECT_EQ(kept[1].values, lamp);
    EXPECT_TRUE(kept[2].kept_at.isValid());

    EXPECT_EQ(library.remove_references(std::vector<std::int64_t>{kept[1].id}), 1);
    EXPECT_EQ(library.references().size(), 2U);
}

// What a check reports of a library that something else changed behind its back.
TEST_P(LibraryTest, aCheckNamesEveryProblemItFinds)
{
    VX_NEED_LIBRARY(place);
    Library library = open();
    library.store(sample_read(3, 1));
    const auto ids = library.record_ids();
    std::vector<std::string> harm{"DELETE FROM record_raw WHERE record_id = " + std::to_string(ids[0]),
                                  "UPDATE record_raw SET raw = SUBSTR(raw, 1, 10) WHERE record_id = " +
                                      std::to_string(ids[1])};
    if (GetParam() == Backend::sqlite) {
        harm.emplace_back("DELETE FROM record_text_data WHERE id > 1");
    } else {
        harm.back() = "UPDATE record_raw SET raw = SUBSTRING(raw FROM 1 FOR 10) WHERE record_id = " + std::to_string(ids[1]);
    }
    ASSERT_TRUE(run_directly(harm));

    const std::vector<std::string> problems = Library(*place.location()).check();
    const auto reports = [&](const std::string& what) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& line) { return line.rfind(what, 0) == 0; });
    };
    EXPECT_TRUE(reports("record without its bytes: " + std::to_string(ids[0])));
    EXPECT_TRUE(reports("record of the wrong size: " + std::to_string(ids[1]) + ", 10"));
    EXPECT_EQ(reports("text index:"), GetParam() == Backend::sqlite);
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
    ASSERT_TRUE(run_directly({"UPDATE library_info SET value = '" + std::to_string(SCHEMA_VERSION + 1) +
                              "' WHERE name = 'schema_version'"}));
    try {
        Library library = open();
        FAIL() << "a newer library was opened";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.message(), &records::Texts::library_newer);
        EXPECT_NE(error.text(records::Language::Chinese), error.text(records::Language::English));
    }
}

// A library written by the first version: opening it adds the text index over the records it
// already holds, and keeps it for those stored and changed afterwards.
TEST_P(LibraryTest, aFirstVersionLibraryIsBroughtUpToDateWithItsRecordsFoundByText)
{
    VX_NEED_LIBRARY(place);
    {
        Library library = open();
        ReadToStore read = sample_read(3, 1);
        read.records[1].name = "Bench_4";
        library.store(read);
    }
    std::vector<std::string> back_to_first{"UPDATE library_info SET value = '1' WHERE name = 'schema_version'",
                                           "DROP TABLE reference_spectra"};
    if (GetParam() == Backend::sqlite) {
        for (const char* trigger : {"delete", "update"}) {
            back_to_first.push_back(std::string("DROP TRIGGER record_text_") + trigger);
        }
        back_to_first.emplace_back("DROP TABLE record_text");
    }
    ASSERT_TRUE(run_directly(back_to_first));

    Library library = open();
    EXPECT_EQ(names(library, {.text = "bench_"}), std::vector<std::string>{"Bench_4"});
    library.store(sample_read(2, 2));
    library.set_note(std::vector<std::int64_t>{library.record_ids().back()}, "north bench");
    EXPECT_EQ(names(library, {.text = "BENCH"}), (std::vector<std::string>{"Bench_4", "R2-2"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, LibraryTest, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         test::backend_name);

} // namespace
} // namespace vx::library
