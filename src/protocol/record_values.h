#pragma once
// Decoding of one 196-byte record into 49 values. A slot holds a little-endian float32 or one
// of three sentinels, recognised by their exact four stored bytes. Values carry no texts: how a
// sentinel reads is the business of whoever shows it.
#include "protocol/bytes.h"

#include <array>
#include <optional>
#include <string>

namespace vx::protocol {

using Slot = std::array<std::uint8_t, 4>;

// Literals look odd as numbers; little-endian makes them readable on the wire.
inline constexpr Slot NO_FLASH{0xAB, 0x18, 0x1B, 0x6E};  // "no flicker"
inline constexpr Slot HAS_FLASH{0xF2, 0x2B, 0x0E, 0x6E}; // flicker present, no figure
inline constexpr Slot NO_DATA{0x64, 0x05, 0x28, 0x6E};   // nothing measured

inline constexpr std::size_t SLOT_COUNT = 49;

// What the instrument stored in place of a measurement.
enum class Sentinel : std::uint8_t {
    NoFlash,  // no flicker
    HasFlash, // flicker without a figure
    NoData,   // nothing measured
};

// One decoded slot: a number or a sentinel kind. The number is kept as the float32 it was
// stored as, so reading it as a double is the exact widening. Eight bytes, so a record set of
// many records stays small.
class Value {
public:
    constexpr Value() = default; // the number 0
    constexpr explicit Value(float number) : _number(number) {}
    constexpr explicit Value(Sentinel kind) : _kind(static_cast<std::uint8_t>(kind) + 1) {}

    constexpr bool is_number() const { return _kind == 0; }
    constexpr std::optional<double> number() const
    {
        return is_number() ? std::optional<double>(static_cast<double>(_number)) : std::nullopt;
    }
    constexpr std::optional<Sentinel> sentinel() const
    {
        return is_number() ? std::nullopt : std::optional<Sentinel>(static_cast<Sentinel>(_kind - 1));
    }

private:
    float _number = 0.0F;
    std::uint8_t _kind = 0; // 0: number, else the sentinel + 1
};

using RecordValues = std::array<Value, SLOT_COUNT>;

Value decode_value(ByteView raw);            // raw: exactly 4 bytes
RecordValues record_floats(ByteView record); // "record must be 196 bytes"

// Probe key of a probe record: slot 0 read as little-endian u32, 8 upper-case hex digits.
std::string probe_key(ByteView record, std::size_t slot = 0);

} // namespace vx::protocol
