#pragma once
// Decoding of one 196-byte record into 49 values. A slot holds a little-endian float32 or one
// of three sentinels, recognised by their exact four stored bytes.
#include "protocol/bytes.h"

#include <array>
#include <string>
#include <variant>

namespace vx::protocol {

using Slot = std::array<std::uint8_t, 4>;

// Literals look odd as numbers; little-endian makes them readable on the wire.
inline constexpr Slot NO_FLASH{0xAB, 0x18, 0x1B, 0x6E};  // "no flicker"
inline constexpr Slot HAS_FLASH{0xF2, 0x2B, 0x0E, 0x6E}; // flicker present, no figure
inline constexpr Slot NO_DATA{0x64, 0x05, 0x28, 0x6E};   // nothing measured

inline constexpr std::size_t SLOT_COUNT = 49;

inline constexpr const char* NO_FLASH_CN = "无频闪";
inline constexpr const char* NO_FLASH_EN = "No";
inline constexpr const char* NO_VALUE_TEXT = "----";

// A number (the float32 widened exactly) or a sentinel text (UTF-8).
using Value = std::variant<double, std::string>;

Value decode_value(ByteView raw, bool chinese); // raw: exactly 4 bytes
std::vector<Value> record_floats(ByteView record, bool chinese); // "record must be 196 bytes"

// True when slot `index` of `record` holds the NO_FLASH sentinel.
bool is_no_flash(ByteView record, std::size_t index);

// Probe key of a family-6 record: slot 0 read as little-endian u32, 8 upper-case hex digits.
std::string probe_key(ByteView record);

} // namespace vx::protocol
