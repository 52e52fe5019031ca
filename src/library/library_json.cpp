/*
 * Writes library records to a file as one JSON array and turns such an array back into reads to
 * store. Export is driven by each_record, which hands over one record at a time; record_json
 * renders it into a buffer that goes out in blocks to a file that takes the target's place only on
 * commit. Import is driven by store_all, which pulls reads from a callback; the callback parses
 * one array item at a time, checks it through RecordReader and joins neighbouring records whose
 * read fields are equal. A failed check throws a LibraryError carrying the record's position,
 * which ends the import.
 */
#include "library/library_json.h"

#include "library/library_error.h"
#include "library/strict_json.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace vx::library {
namespace {

using records::Texts;

// Counted in characters after decoding, unlike the note and label limits below, which count UTF-8
// bytes.
constexpr std::size_t MAX_NAME_CHARACTERS = 13; // the meter's names: ISO 8859-1, at most 13
constexpr std::size_t MAX_NOTE_BYTES = 60000;
constexpr std::size_t MAX_LABEL_BYTES = 200;
constexpr std::size_t MAX_TAGS = 100;
// Export hands its buffer to the file once it holds 65536 bytes, so memory use does not grow with
// the size of the library.
constexpr std::size_t FLUSH_AT = 1 << 16;

std::string json_text(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char* const hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The inverse of parse_firmware: 103 gives "1.03" and 110 gives "1.10". The zero is put in front
// of a one-digit remainder because 103 would otherwise read "1.3", which parse_firmware refuses.
std::string firmware_text(std::uint16_t firmware)
{
    const std::string rest = std::to_string(firmware % 100);
    return std::to_string(firmware / 100) + "." + (rest.size() < 2 ? "0" : "") + rest;
}

std::string hex(const protocol::Bytes& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// --- reading -------------------------------------------------------------------------------

class RecordReader {
public:
    // Keeps a reference to `object`, not a copy, so the value must outlive the reader. `index`
    // serves only the error messages. Once construction succeeds, the value is known to be an
    // object and members can be looked up in it.
    RecordReader(const json::Value& object, std::size_t index) : _object(object), _index(index)
    {
        if (object.kind != json::Value::Kind::object) {
            fail("is not an object");
        }
    }

    [[noreturn]] void fail(const std::string& why) const
    {
        throw LibraryError(&Texts::library_import_invalid, "record " + std::to_string(_index) + " " + why);
    }

    // The reference returned points into `in` and is valid only as long as that value is.
    const json::Value& need(const json::Value& in, const char* key) const
    {
        const json::Value* found = in.member(key);
        if (!found) {
            fail(std::string("has no \"") + key + "\"");
        }
        return *found;
    }

    // Parses the number's own text as an integer, without a detour through floating point. The
    // parse has to reach the end of the text, so "12" passes, while "-1", "1.5" and "1e3" stop
    // early and are refused. Both bounds are inclusive, and the casts at the call sites rely on
    // `most` fitting the target type.
    std::uint64_t whole(const json::Value& in, const char* key, std::uint64_t least, std::uint64_t most) const
    {
        const json::Value& v = need(in, key);
        std::uint64_t number = 0;
        const auto* end = v.text.data() + v.text.size();
        if (v.kind != json::Value::Kind::number || std::from_chars(v.text.data(), end, number).ptr != end ||
            number < least || number > most) {
            fail("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(least) + " to " +
                 std::to_string(most));
        }
        return number;
    }

    // With `required` false, a missing member gives an empty text, which the caller cannot tell
    // from one that is present but empty. A member that is present must still be a string within
    // the limit, required or not.
    std::string text(const json::Value& in, const char* key, std::size_t most_bytes, bool required = true) const
    {
        const json::Value* v = in.member(key);
        if (!v) {
            if (required) {
                fail(std::string("has no \"") + key + "\"");
            }
            return {};
        }
        if (v->kind != json::Value::Kind::string || v->text.size() > most_bytes) {
            fail("\"" + std::string(key) + "\" must be a text of at most " + std::to_string(most_bytes) + " bytes");
        }
        return v->text;
    }

    const json::Value& object() const { return _object; }

private:
    const json::Value& _object;
    std::size_t _index;
};

// Turns "1.03" into 1 * 100 + 3 = 103. Exactly two digits must follow the point, so "1.3" is
// refused instead of being read as 103 or 130.
std::uint16_t parse_firmware(const RecordReader& reader, const std::string& text)
{
    // "1.03": the quotient, a point, the remainder as two digits (version x 100).
    const auto point = text.find('.');
    unsigned major = 0;
    unsigned minor = 0;
    // The order matters: the tests for the point come first, because the pointer arithmetic after
    // them needs a valid position. A length of 3 from the point on means the point itself plus two
    // characters, and each parse must use up its whole part.
    const bool ok = point != std::string::npos && point > 0 && text.size() - point == 3 &&
                    std::from_chars(text.data(), text.data() + point, major).ptr == text.data() + point &&
                    std::from_chars(text.data() + point + 1, text.data() + text.size(), minor).ptr ==
                        text.data() + text.size() &&
                    major * 100 + minor <= std::numeric_limits<std::uint16_t>::max();
    if (!ok) {
        reader.fail("\"firmware\" must read like \"1.03\"");
    }
    return static_cast<std::uint16_t>(major * 100 + minor);
}

protocol::Bytes parse_hex(const RecordReader& reader, const std::string& text)
{
    // The exact length is settled first, so the loop can read two characters per byte without
    // running past the end.
    if (text.size() != RECORD_SIZE * 2) {
        reader.fail("\"raw\" must be " + std::to_string(RECORD_SIZE * 2) + " hexadecimal digits");
    }
    protocol::Bytes bytes(RECORD_SIZE);
    for (std::size_t i = 0; i < RECORD_SIZE; ++i) {
        std::uint8_t b = 0;
        const char* from = text.data() + 2 * i;
        // Both characters must be consumed: "4G" stops after the 4 and is refused, where testing
        // only for some progress would store 0x04.
        if (std::from_chars(from, from + 2, b, 16).ptr != from + 2) {
            reader.fail("\"raw\" must be hexadecimal digits");
        }
        bytes[i] = b;
    }
    return bytes;
}

// An empty name passes, which is what a record without a "name" member has.
void check_name(const RecordReader& reader, const std::string& name)
{
    // The meter's names are ISO 8859-1: every character below U+0100, at most 13 of them.
    const QString text = QString::fromStdString(name);
    if (static_cast<std::size_t>(text.size()) > MAX_NAME_CHARACTERS ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; })) {
        reader.fail("\"name\" must be at most 13 characters of ISO 8859-1, as the meter names records");
    }
}

struct ImportedRecord {
    ReadToStore read; // the read's fields and exactly one record
};

// Builds a read holding a single record from one array item; import_json later joins such reads.
// Members not asked for here are not looked at, which lets an export carry extra ones.
ImportedRecord imported(const json::Value& value, std::size_t index)
{
    const RecordReader reader(value, index);
    const json::Value& object = reader.object();
    ImportedRecord out;
    ReadToStore& read = out.read;
    read.meter.serial_number = static_cast<std::uint32_t>(reader.whole(object, "serial_number", 0, 0xFFFFFFFF));
    read.meter.meter_number = static_cast<std::uint32_t>(reader.whole(object, "meter_number", 0, 0xFFFFFFFF));
    read.meter.family = static_cast<int>(reader.whole(object, "family", 1, 6));
    read.meter.firmware = parse_firmware(reader, reader.text(object, "firmware", 16));
    read.mode = static_cast<int>(reader.whole(object, "mode", 0, 0xFFFF));
    const std::string downloaded = reader.text(object, "downloaded_at", 64);
    read.downloaded_at = QDateTime::fromString(QString::fromStdString(downloaded), Qt::ISODateWithMs);
    if (!read.downloaded_at.isValid()) {
        reader.fail("\"downloaded_at\" must be a date and time like \"2026-12-18T08:00:00.000Z\"");
    }
    // Times with different offsets are brought to one form: "2026-12-18T09:00:00.000+01:00"
    // becomes 08:00 UTC. A text without an offset is taken by Qt as local time.
    read.downloaded_at = read.downloaded_at.toUTC();

    const json::Value& kept = reader.need(object, "library");
    if (kept.kind != json::Value::Kind::object) {
        reader.fail("\"library\" must be an object");
    }
    read.program = reader.text(kept, "program", MAX_LABEL_BYTES);
    read.program_version = reader.text(kept, "program_version", MAX_LABEL_BYTES);
    const json::Value& units = reader.need(kept, "unit_numbers");
    if (units.kind != json::Value::Kind::array || units.items.size() != protocol::UNIT_COUNT) {
        reader.fail("\"unit_numbers\" must hold " + std::to_string(protocol::UNIT_COUNT) + " numbers");
    }
    for (const json::Value& unit : units.items) {
        // whole() looks its number up by key, so each array element is wrapped in a small object
        // to get the same range check and error message. The key given to whole() must match the
        // one put in here.
        json::Value holder;
        holder.kind = json::Value::Kind::object;
        holder.members.emplace_back("unit number", unit);
        read.unit_numbers.push_back(static_cast<std::uint16_t>(reader.whole(holder, "unit number", 0, 0xFFFF)));
    }

    RecordToStore record;
    record.number = static_cast<std::uint32_t>(reader.whole(object, "number", 0, 0xFFFFFFFF));
    // 64 bytes is only a coarse limit: 13 characters below U+0100 take at most 26 bytes in UTF-8.
    // check_name applies the exact rule.
    record.name = reader.text(object, "name", 64, false);
    check_name(reader, record.name);
    // The limit lies one byte above the valid length, so a text with one digit too many still
    // reaches parse_hex, which reports the exact length wanted.
    record.raw = parse_hex(reader, reader.text(kept, "raw", RECORD_SIZE * 2 + 1));
    record.note = reader.text(kept, "note", MAX_NOTE_BYTES, false);
    if (const json::Value* tags = kept.member("tags")) {
        if (tags->kind != json::Value::Kind::array || tags->items.size() > MAX_TAGS) {
            reader.fail("\"tags\" must be a list of at most " + std::to_string(MAX_TAGS) + " texts");
        }
        for (const json::Value& tag : tags->items) {
            if (tag.kind != json::Value::Kind::string || !is_valid_tag(tag.text)) {
                reader.fail("\"tags\" must hold texts of 1 to 64 characters without line breaks");
            }
            record.tags.push_back(tag.text);
        }
    }
    read.records.push_back(std::move(record));
    return out;
}

// Compares the fields of the read and leaves out its records. A read field added to the format
// belongs here too, or records of differing reads would be joined under the first one's value.
bool same_read(const ReadToStore& a, const ReadToStore& b)
{
    return a.meter == b.meter && a.mode == b.mode && a.unit_numbers == b.unit_numbers &&
           a.downloaded_at == b.downloaded_at && a.program == b.program && a.program_version == b.program_version;
}

} // namespace

// `record.read` must not be null. What is written here has to stay in step with imported(), which
// looks the members up by the same names.
std::string record_json(const StoredRecord& record)
{
    const StoredRead& read = *record.read;
    std::string out = "{\"serial_number\":" + std::to_string(read.meter.serial_number) +
                      ",\"meter_number\":" + std::to_string(read.meter.meter_number) +
                      ",\"family\":" + std::to_string(read.meter.family) +
                      ",\"firmware\":" + json_text(firmware_text(read.meter.firmware)) +
                      ",\"mode\":" + std::to_string(read.mode) + ",\"number\":" + std::to_string(record.number) +
                      ",\"name\":" + json_text(record.name) + ",\"downloaded_at\":" +
                      json_text(read.downloaded_at.toUTC().toString(Qt::ISODateWithMs).toStdString()) +
                      ",\"library\":{\"raw\":\"" + hex(record.raw) + "\",\"unit_numbers\":[";
    for (std::size_t i = 0; i < read.unit_numbers.size(); ++i) {
        out += (i == 0 ? "" : ",") + std::to_string(read.unit_numbers[i]);
    }
    out += "],\"program\":" + json_text(read.program) + ",\"program_version\":" + json_text(read.program_version) +
           ",\"note\":" + json_text(record.note) + ",\"tags\":[";
    for (std::size_t i = 0; i < record.tags.size(); ++i) {
        out += (i == 0 ? "" : ",") + json_text(record.tags[i]);
    }
    return out + "]}";
}

// Errors thrown inside the callback leave before commit(), and QSaveFile then discards what it
// wrote, so an existing target file stays as it was.
std::int64_t export_json(Library& library, const RecordFilter& filter, Sort sort, const QString& file,
                         const MoreMembers& more)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        throw LibraryError(&Texts::library_write_failed, file.toStdString() + ": " + out.errorString().toStdString());
    }
    std::int64_t count = 0;
    std::string pending = "[";
    auto flush = [&] {
        if (out.write(pending.data(), static_cast<qint64>(pending.size())) != static_cast<qint64>(pending.size())) {
            throw LibraryError(&Texts::library_write_failed, file.toStdString() + ": " + out.errorString().toStdString());
        }
        pending.clear();
    };
    library.each_record(filter, sort, [&](const StoredRecord& record) {
        // The separator goes before a record, since it is not known whether another follows: a
        // line break before the first, a comma and a line break before later ones.
        pending += count++ == 0 ? "\n" : ",\n";
        pending += record_json(record);
        // record_json leaves its object open for this. It has already written members, so a comma
        // before the extra text is right, and an empty text must add none.
        if (more) {
            if (std::string extra = more(record); !extra.empty()) {
                pending += "," + extra;
            }
        }
        pending += "}";
        if (pending.size() >= FLUSH_AT) {
            flush();
        }
    });
    // Without records the buffer still holds just "[", and the file becomes "[]". The last flush
    // must come before commit(), as up to a full block may still be waiting.
    pending += count == 0 ? "]\n" : "\n]\n";
    flush();
    if (!out.commit()) {
        throw LibraryError(&Texts::library_write_failed, file.toStdString() + ": " + out.errorString().toStdString());
    }
    return count;
}

ImportSummary import_json(Library& library, const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        throw LibraryError(&Texts::library_import_invalid, file.toStdString() + ": " + in.errorString().toStdString());
    }
    const qint64 size = in.size();
    const uchar* mapped = size > 0 ? in.map(0, size) : nullptr;
    QByteArray whole;
    if (!mapped && size > 0) {
        whole = in.readAll(); // a file that cannot be mapped (a pipe's copy, some file systems)
    }
    // The view owns nothing: it points into the mapping, which lasts as long as `in`, or into
    // `whole`. Both must outlive the reader.
    const std::string_view text = mapped ? std::string_view(reinterpret_cast<const char*>(mapped), std::size_t(size))
                                         : std::string_view(whole.constData(), std::size_t(whole.size()));
    ImportSummary summary;
    try {
        json::Reader reader(text);
        reader.begin_array();
        std::size_t index = 0;
        std::optional<ReadToStore> pending; // records of one read come one after another
        bool done = false;
        // A read is complete only once a different one or the end of the array turns up. For items
        // A1, A2, B1 the first call keeps A1, adds A2, meets B1 and returns A with two records;
        // the second finds the end and returns B; the third returns nothing, which ends the
        // supply. Equal reads that are not neighbours stay separate.
        const auto results = library.store_all([&]() -> std::optional<ReadToStore> {
            while (!done) {
                if (!reader.next_item()) {
                    // Runs once, when the array is exhausted; `done` keeps later calls from asking
                    // the reader again.
                    reader.end();
                    done = true;
                    break;
                }
                ImportedRecord record = imported(reader.value(), ++index);
                if (pending && same_read(*pending, record.read)) {
                    pending->records.push_back(std::move(record.read.records.front()));
                    continue;
                }
                std::optional<ReadToStore> finished = std::move(pending);
                pending = std::move(record.read);
                if (finished) {
                    return finished;
                }
            }
            // Moving out of an optional leaves it engaged, so a plain move would hand out a hollow
            // read on each later call. The exchange empties it.
            return std::exchange(pending, std::nullopt);
        });
        for (const StoreResult& result : results) {
            ++summary.reads;
            summary.added += result.added;
            summary.already += result.already;
        }
    } catch (const json::JsonError& error) {
        // JSON errors arise inside the callback and reach this point through store_all. The
        // LibraryError that RecordReader throws is not caught here and keeps its record number.
        throw LibraryError(&Texts::library_import_invalid, error.what());
    }
    return summary;
}

} // namespace vx::library
