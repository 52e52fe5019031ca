#pragma once
// The measurement library: every read the program downloads, kept in a database (an SQLite file,
// or a shared PostgreSQL database) with the meter's raw bytes as the source of truth, and found
// again by meter, family, date, text and tags.
//
// A Library is one connection, used by the thread that made it. Every change is one
// transaction: a failed or interrupted store leaves the library as it was.
#include "library/library_location.h"
#include "library/stored_read.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx::library {

struct RecordFilter {
    std::optional<std::uint32_t> serial_number{};
    std::optional<int> family{};
    QDateTime since{}; // downloaded at or after; invalid: no bound
    QDateTime until{}; // downloaded at or before; invalid: no bound
    std::string text{}; // in the name or the note, ignoring case
    std::vector<std::string> tags{}; // every one of them
};

enum class SortKey { downloaded, meter, family, number, name, note };

struct Sort {
    SortKey key = SortKey::downloaded;
    bool descending = false;
};

struct LibraryStats {
    std::int64_t records = 0;
    std::int64_t reads = 0;
    std::int64_t meters = 0;
    std::int64_t tags = 0;
    std::int64_t bytes = 0; // on disk (SQLite: the file and its log), or the database's size
    QDateTime first_download; // invalid in an empty library
    QDateTime last_download;
};

struct LibraryOptions {
    // How long a change waits for another program that writes at the same time.
    std::chrono::milliseconds wait_for_writer{30000};
    // Told once per change that has to wait for another program.
    std::function<void()> waiting;
};

// A tag holds 1-64 characters (spaces around it do not count) and no line break or other
// control character.
bool is_valid_tag(const std::string& tag);

// The schema this program writes. A library of a later version is refused, not changed.
inline constexpr int SCHEMA_VERSION = 3;

class Library {
public:
    // Opens the library, creating an empty one where none is, and brings an older schema up to
    // date. Throws LibraryError: not a library, damaged, read-only, locked, newer, unreachable.
    explicit Library(const LibraryLocation& location, LibraryOptions options = {});
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const LibraryLocation& location() const;

    // Stores a read in one transaction: the read itself always, each record unless the library
    // holds it already (the same meter's same bytes and name, whatever its number now).
    StoreResult store(const ReadToStore& read);
    // Stores reads from `next` until it gives none, all in one transaction: a failure (of the
    // library, or thrown by `next`) stores none of them.
    std::vector<StoreResult> store_all(const std::function<std::optional<ReadToStore>()>& next);

    std::int64_t count(const RecordFilter& filter = {});
    std::vector<std::int64_t> record_ids(const RecordFilter& filter = {}, Sort sort = {});
    // The records of `ids`, in that order; ids the library no longer holds are left out.
    std::vector<StoredRecord> records(std::span<const std::int64_t> ids);
    // Every record the filter passes, in order, one at a time.
    void each_record(const RecordFilter& filter, Sort sort, const std::function<void(const StoredRecord&)>& visit);
    std::vector<StoredRead> reads();
    std::vector<std::string> tags(); // every tag in use, sorted

    // Changes to records; each is one transaction. A tag is 1-64 characters without line breaks
    // (else LibraryError library_bad_tag).
    void add_tag(std::span<const std::int64_t> ids, const std::string& tag);
    void remove_tag(std::span<const std::int64_t> ids, const std::string& tag);
    void set_note(std::span<const std::int64_t> ids, const std::string& note);
    // The only way records leave the library. Returns how many were removed.
    std::int64_t remove(std::span<const std::int64_t> ids);

    // Reference spectra, each kept once (the same name and values); one transaction. Returns how
    // many were new. A spectrum without a name or with other than 31 finite values is refused
    // (library_import_invalid) and none is kept.
    int keep_references(const std::vector<KeptReference>& references);
    std::vector<KeptReference> references(); // in the order they were kept
    std::int64_t remove_references(std::span<const std::int64_t> ids);

    LibraryStats stats();
    // What is wrong inside the library; empty when it is sound.
    std::vector<std::string> check();
    // A consistent copy of an SQLite library at `file` (replaced only once complete), while other
    // programs go on writing. A PostgreSQL library throws library_backup_unsupported.
    void backup(const QString& file);

    class Impl;

private:
    void stream_records(const RecordFilter& filter, Sort sort, const std::function<void(const StoredRecord&)>& visit);

    std::unique_ptr<Impl> _impl;
};

} // namespace vx::library
