#pragma once
// Downloaded records as data: each record's 49 decoded values with its name and probe, and the
// set they belong to (instrument, unit numbers, mode). Free of widgets and of any language.
#include "config/tables.h"
#include "protocol/queries.h"
#include "protocol/record_values.h"
#include "records/family_profiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::records {

struct Record {
    protocol::RecordValues values;
    std::string name;       // UTF-8; the user may edit it; empty for families without names
    std::string probe_key;  // 8 upper-case hex digits of the probe slot; empty without one
    std::string probe_name; // the probe as the table shows it (KR-20 bands numbered); may be empty
    std::uint32_t number = 0; // 1-based position among the records loaded with it
};

// A load's probe names: the probe table's name for a key, and for three KR-20 records in a row
// that probe's three bands. Any other probe (or none) starts the bands again.
class ProbeNamer {
public:
    explicit ProbeNamer(const config::ProbeTable& probes) : _probes(&probes) {}
    std::string name(const std::string& key);
    void restart() { _kr20_group = 0; }

private:
    const config::ProbeTable* _probes;
    int _kr20_group = 0;
};

struct RecordSet {
    protocol::Identity identity;
    const FamilyProfile* family = nullptr; // none while no instrument is identified
    protocol::UnitNumbers unit_numbers;
    int mode = 0;
    std::vector<Record> records;

    // The mode's profile; throws UnsupportedLayout when the family has none for the mode.
    const ModeProfile& mode_profile() const { return records::mode_profile(family, mode); }
};

// One record decoded for `family`, or a thrown failure (a record not 196 bytes long).
Record decode_record(protocol::ByteView raw, std::string name, const FamilyProfile& family, ProbeNamer& probes,
                     std::uint32_t number);

// Adds a read's records, in order, each with the name at its position (empty where there is
// none), decoded by the set's family and numbered on from the set's last record. Throws when
// the set has no layout, or at the first record that cannot be decoded; the records before it
// stay in the set.
void append_read(RecordSet& set, const std::vector<protocol::Bytes>& records, const std::vector<std::string>& names,
                 ProbeNamer& probes);

} // namespace vx::records
