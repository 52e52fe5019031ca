#pragma once
// What the measurement library keeps: a read as the meter gave it (its identity, mode, unit
// numbers, each record's raw bytes and name) and when and by which program it was downloaded.
// Everything the program shows is derived from these bytes with today's rules.
#include "protocol/bytes.h"
#include "protocol/queries.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx::library {

inline constexpr std::size_t RECORD_SIZE = 196;

struct MeterIdentity {
    std::uint32_t serial_number = 0;
    std::uint32_t meter_number = 0;
    int family = 0;              // ui_index, 1-6
    std::uint16_t firmware = 0;  // version x 100
    bool operator==(const MeterIdentity&) const = default;
};

// One record as the meter sent it, with what the user added.
struct RecordToStore {
    std::uint32_t number = 0; // its place in the meter's memory, from 1
    protocol::Bytes raw;      // RECORD_SIZE bytes
    std::string name;         // UTF-8, as the meter named it; empty for families without names
    std::string note;
    std::vector<std::string> tags;
};

struct ReadToStore {
    MeterIdentity meter;
    int mode = 0;
    protocol::UnitNumbers unit_numbers;
    QDateTime downloaded_at;
    std::string program;
    std::string program_version;
    std::vector<RecordToStore> records;
};

// The records of a finished read as the library takes them: numbered from 1 in the meter's
// order, each with the name at its place (none where the family keeps no names).
ReadToStore read_to_store(const MeterIdentity& meter, int mode, const protocol::UnitNumbers& unit_numbers,
                          const std::vector<protocol::Bytes>& records, const std::vector<std::string>& names,
                          std::string program, std::string program_version,
                          const QDateTime& downloaded_at = QDateTime::currentDateTimeUtc());

struct StoredRead {
    std::int64_t id = 0;
    MeterIdentity meter;
    int mode = 0;
    protocol::UnitNumbers unit_numbers;
    QDateTime downloaded_at; // UTC
    std::string program;
    std::string program_version;
    int record_count = 0; // records the meter held when read, kept here or not
};

struct StoredRecord {
    std::int64_t id = 0;
    std::shared_ptr<const StoredRead> read; // the read that first brought it
    std::uint32_t number = 0;
    protocol::Bytes raw;
    std::string name;
    std::string note;
    std::vector<std::string> tags; // sorted
};

// A reference spectrum read from another tool's file, kept to compare records with: its name and
// its 31 values on the meter's grid (400-700 nm in 10 nm steps).
struct KeptReference {
    std::int64_t id = 0; // 0 for one not kept yet
    std::string name;
    std::vector<double> values;
    QDateTime kept_at; // UTC
};

struct StoreResult {
    std::int64_t read_id = 0;
    int added = 0;   // records new to the library
    int already = 0; // records it held already (the same meter's same bytes and name)
};

} // namespace vx::library
