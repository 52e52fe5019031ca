#pragma once
// The instrument's four fixed queries: builders of the request frames and parsers of the replies.
// Parsers verify the frame again and accept any byte string safely.
#include "protocol/bytes.h"

#include <optional>

namespace vx::protocol {

inline constexpr std::uint8_t SOFTWARE_CATEGORY = 3;
inline constexpr std::size_t UNIT_COUNT = 60;

inline constexpr std::size_t KEY_INFO_REPLY_SIZE = 26;
inline constexpr std::size_t UNITS_REPLY_SIZE = 128;
inline constexpr std::size_t COUNT_REPLY_SIZE = 12;
inline constexpr std::size_t MODE_REPLY_SIZE = 14;
inline constexpr int KEY_INFO_TIMEOUT_MS = 1000;
inline constexpr int QUERY_TIMEOUT_MS = 6000;

struct Identity {
    std::uint32_t serial_number = 0;
    std::uint32_t meter_number = 0;
    std::uint16_t firmware = 0; // version x 100
    std::optional<std::uint8_t> function_code;
    std::optional<std::uint8_t> software_category;
    bool operator==(const Identity&) const = default;
};

using UnitNumbers = std::vector<std::uint16_t>;

Bytes key_info_command();
Identity parse_key_info(const Bytes& reply); // "key info mismatch"

Bytes unit_command();
UnitNumbers parse_units(const Bytes& reply); // "unit reply mismatch"; always 60 numbers

Bytes count_command();
std::uint32_t parse_count(const Bytes& reply); // "count reply mismatch"

// The 4-byte memory cell that holds an instrument's measurement mode, and the memory function
// that reads it (where a family keeps it is the family profile's knowledge).
struct ModeCell {
    std::uint32_t address = 0;
    std::uint8_t function = 0;
    bool operator==(const ModeCell&) const = default;
};
Bytes mode_command(const ModeCell& cell);
std::uint16_t parse_mode(const Bytes& reply); // "mode reply mismatch"

} // namespace vx::protocol
