// The library's JSON: what an export writes comes back whole in another library, and a file
// that is not such an export stores nothing, whatever is wrong with it.
#include "library/library.h"
#include "library/library_error.h"
#include "library/library_json.h"
#include "library_backends.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vx::library {
namespace {

using test::sample_read;

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LibraryJsonTest : public ::testing::TestWithParam<Backend> {
protected:
    test::LibraryPlace place{GetParam()};
    test::LibraryPlace other{Backend::sqlite};
};

TEST_P(LibraryJsonTest, anExportComesBackWholeInAnotherLibraryAndOnlyOnce)
{
    VX_NEED_LIBRARY(place);
    Library source(*place.location());
    ReadToStore first = sample_read(3, 1);
    first.records[0].name = "Caf\xc3\xa9 \"4\"\\"; // ISO 8859-1 é, a quote and a backslash
    source.store(first);
    ReadToStore second = sample_read(2, 2, 99);
    second.meter.family = 6;
    second.mode = 1;
    second.unit_numbers[5] = 65535;
    source.store(second);
    const auto ids = source.record_ids();
    source.add_tag(std::vector<std::int64_t>{ids[0], ids[4]}, "bench 3");
    source.set_note(std::vector<std::int64_t>{ids[1]}, "line one\nline \xe4\xb8\x80");

    const QString file = place.folder() + QStringLiteral("/library.json");
    EXPECT_EQ(export_json(source, {}, {}, file, [](const StoredRecord&) { return std::string("\"cells\":{}"); }), 5);

    Library target(*other.location());
    const ImportSummary summary = import_json(target, file);
    EXPECT_EQ(summary.reads, 2);
    EXPECT_EQ(summary.added, 5);
    const auto original = source.records(ids);
    const auto copied = target.records(target.record_ids());
    ASSERT_EQ(copied.size(), original.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i].raw, original[i].raw);
        EXPECT_EQ(copied[i].name, original[i].name);
        EXPECT_EQ(copied[i].number, original[i].number);
        EXPECT_EQ(copied[i].note, original[i].note);
        EXPECT_EQ(copied[i].tags, original[i].tags);
        EXPECT_EQ(copied[i].read->meter, original[i].read->meter);
        EXPECT_EQ(copied[i].read->mode, original[i].read->mode);
        EXPECT_EQ(copied[i].read->unit_numbers, original[i].read->unit_numbers);
        EXPECT_EQ(copied[i].read->downloaded_at, original[i].read->downloaded_at);
        EXPECT_EQ(copied[i].read->program, original[i].read->program);
    }

    const ImportSummary again = import_json(target, file);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.already, 5);
    EXPECT_EQ(target.count(), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, LibraryJsonTest, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         test::backend_name);

TEST(LibraryImport, aFileThatIsNoLibraryExportStoresNothing)
{
    test::LibraryPlace place(Backend::sqlite);
    Library library(*place.location());
    library.store(sample_read(2, 1));
    const QString good_file = place.folder() + QStringLiteral("/good.json");
    export_json(library, {}, {}, good_file);
    const QByteArray good = read_file(good_file);
    // One record's object as the export wrote it, to break in one place at a time.
    const QByteArray record = good.mid(good.indexOf('{'), good.indexOf("}\n") - good.indexOf('{') + 1);
    ASSERT_TRUE(record.startsWith("{\"serial_number\":") && record.endsWith("]}}")) << record.toStdString();
    auto with = [&](const char* from, const QByteArray& to) {
        QByteArray changed = record;
        changed.replace(from, to);
        EXPECT_NE(changed, record) << from;
        return changed;
    };
    const QByteArray huge_units = "[" + QByteArray("1,").repeated(1000000) + "1]";
    // A broken record follows a good one that is new to the library, which must not be stored
    // either; a broken file is the whole file.
    struct Case {
        const char* what;
        QByteArray body;
        bool whole_file = false;
    };
    const Case cases[] = {
        {"not JSON", "plants: tomato", true},
        {"an object, not a list", record, true},
        {"a list of numbers", "[1,2,3]", true},
        {"more after the list", "[" + record + "] []", true},
        {"a list never closed", "[" + record, true},
        {"a number instead of a record", "7"},
        {"a family of the wrong type", with("\"family\":4", "\"family\":\"4\"")},
        {"a family out of range", with("\"family\":4", "\"family\":9")},
        {"a negative serial number", with("\"serial_number\":", "\"serial_number\":-")},
        {"a fractional record number", with("\"number\":1,", "\"number\":1.5,")},
        {"raw bytes cut short", with("\"raw\":\"", "\"raw\":\"00")},
        {"raw bytes that are not hexadecimal", with("\"raw\":\"", "\"raw\":\"zz")},
        {"59 unit numbers", with("\"unit_numbers\":[0,", "\"unit_numbers\":[")},
        {"a huge array", with("\"tags\":[]", "\"tags\":" + huge_units)},
        {"a key twice", with("\"mode\":0,", "\"mode\":0,\"mode\":1,")},
        {"invalid UTF-8 in a name", with("\"name\":\"R1-1\"", "\"name\":\"R\xff\"")},
        {"an overlong UTF-8 encoding", with("\"name\":\"R1-1\"", "\"name\":\"\xc0\xaf\"")},
        {"a lone surrogate", with("\"name\":\"R1-1\"", "\"name\":\"\\ud800\"")},
        {"a name the meter cannot hold", with("\"name\":\"R1-1\"", "\"name\":\"\xe4\xb8\x80\"")},
        {"a name too long", with("\"name\":\"R1-1\"", "\"name\":\"ABCDEFGHIJKLMN\"")},
        {"a date that is none", with("\"downloaded_at\":\"2026", "\"downloaded_at\":\"x2026")},
        {"a tag with a line break", with("\"tags\":[]", "\"tags\":[\"a\\nb\"]")},
        {"nested too deeply", with("\"tags\":[]", "\"extra\":" + QByteArray(40, '[') + QByteArray(40, ']') + ",\"tags\":[]")},
        {"no library member", with("\"library\":{", "\"kept\":{")},
        {"a record cut short", record.left(record.size() / 2)},
    };
    const QByteArray new_record = [&] {
        QByteArray other = record;
        other.replace("\"serial_number\":", "\"serial_number\":1");
        return other;
    }();
    const std::int64_t before = library.count();
    for (const Case& c : cases) {
        const QString file = place.folder() + QStringLiteral("/bad.json");
        write_file(file, c.whole_file ? c.body : "[" + new_record + ",\n" + c.body + "]");
        try {
            import_json(library, file);
            ADD_FAILURE() << c.what << ": imported";
        } catch (const LibraryError& error) {
            EXPECT_EQ(error.message(), &records::Texts::library_import_invalid) << c.what << ": " << error.what();
        }
        EXPECT_EQ(library.count(), before) << c.what;
    }
    EXPECT_EQ(library.stats().reads, 1);
}

} // namespace
} // namespace vx::library
