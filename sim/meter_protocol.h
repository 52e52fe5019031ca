#pragma once
// What the meter does with the bytes it receives: find whole frames, tell what they ask for,
// and build the answer from its stored state.
#include "protocol/bytes.h"
#include "protocol/queries.h"
#include "sim/fault.h"
#include "sim/sim_record.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vx::sim {

inline constexpr std::uint16_t ITEM_KEY_INFO = 0x05;
inline constexpr std::uint16_t ITEM_UNITS = 0x61;
inline constexpr std::uint16_t ITEM_COUNT = 0x0F;
inline constexpr std::uint32_t MODE_ADDRESS_40 = 0x38; // family 1
inline constexpr std::uint32_t MODE_ADDRESS_41 = 0x40; // the other families

// Removes every complete, correctly checksummed frame from the front of `stream` and returns
// them in order. Bytes before a lead byte, unknown functions and frames with a wrong CRC are
// skipped one byte at a time, so garbage never swallows a good frame behind it. An unfinished
// frame at the end stays in `stream` for the next report.
std::vector<protocol::Bytes> take_frames(protocol::Bytes& stream);

RequestKind classify(const protocol::Bytes& frame);

// The meter's stored state, as its answers need it.
struct MeterContent {
    const protocol::Identity& identity;
    const protocol::UnitNumbers& units;
    std::uint16_t mode;
    const std::vector<SimRecord>& records;
    std::uint32_t record_count; // what the count query reports
};

// The reply frame, CRC included, or nothing for a request the meter does not know.
std::optional<protocol::Bytes> answer(const protocol::Bytes& frame, const MeterContent& content);

} // namespace vx::sim
