#pragma once
// One stored measurement of the simulated meter: 196 bytes of 49 four-byte slots, and the raw
// bytes of its name slot.
//
//   SimRecord{}.slot(0, 512.5).slot(6, protocol::NO_FLASH).named("Desk")
//   make_record({512.5, 530.0, 498.0, 511.0, 5600.0, protocol::NO_DATA})
#include "protocol/memory_command.h"
#include "protocol/record_values.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace vx::sim {

// A slot's content: a number (stored as little-endian float32) or four raw bytes (a sentinel).
using SlotValue = std::variant<double, protocol::Slot>;

struct SimRecord {
    std::array<std::uint8_t, protocol::RECORD_SIZE> bytes{};
    // Raw ISO 8859-1 bytes of the name slot, at most 16. The meter writes up to 13 characters
    // and zero-fills the rest; a longer text here fills bytes 13 to 15 as a test may need.
    std::string name;

    SimRecord& slot(std::size_t index, double value);               // throws std::out_of_range
    SimRecord& slot(std::size_t index, const protocol::Slot& raw);  // throws std::out_of_range
    // Family 6: the probe id in slot 0, stored so that its probe key reads as `key` in hex.
    SimRecord& probe(std::uint32_t key);
    SimRecord& named(std::string latin1);                           // throws std::invalid_argument > 16

    bool operator==(const SimRecord&) const = default;
};

// Slots 0, 1, 2, ... from `values`; the remaining slots hold 0. More than 49 values throw
// std::invalid_argument.
SimRecord make_record(std::initializer_list<SlotValue> values, std::string name = {});
SimRecord make_record(const std::vector<SlotValue>& values, std::string name = {});

} // namespace vx::sim
