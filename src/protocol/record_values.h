#pragma once
// Decoding of one 196-byte record into 49 values. A slot holds a little-endian float32 or one
// of three sentinels, recognised by their exact four stored bytes. Values carry no texts: how a
// sentinel reads is the business of whoever shows it.
#include "protocol/bytes.h"

#include <array>
#include <bit>
#include <cstdint>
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

// One decoded slot: a number or a sentinel kind. It keeps the slot's 32 bits as stored, which
// say both: the three sentinel patterns are the sentinels, every other pattern is a float32 (so
// reading it as a double is the exact widening). Four bytes, so a record set of many records
// stays small.
class Value {
public:
    constexpr Value() = default; // the number 0
    // A float whose bits are a sentinel's is that sentinel, as on the instrument.
    constexpr explicit Value(float number) : _bits(std::bit_cast<std::uint32_t>(number)) {}
    constexpr explicit Value(Sentinel kind) : _bits(pattern(kind)) {}
    // The value of a slot's four stored bytes, little-endian.
    static constexpr Value from_bits(std::uint32_t bits)
    {
        Value value;
        value._bits = bits;
        return value;
    }

    constexpr std::optional<Sentinel> sentinel() const
    {
        for (Sentinel kind : {Sentinel::NoFlash, Sentinel::HasFlash, Sentinel::NoData})
            if (_bits == pattern(kind))
                return kind;
        return std::nullopt;
    }
    constexpr bool is_number() const { return !sentinel(); }
    constexpr std::optional<double> number() const
    {
        return is_number() ? std::optional<double>(static_cast<double>(std::bit_cast<float>(_bits))) : std::nullopt;
    }

private:
    static constexpr std::uint32_t pattern(Sentinel kind)
    {
        const Slot& bytes = kind == Sentinel::NoFlash ? NO_FLASH : kind == Sentinel::HasFlash ? HAS_FLASH : NO_DATA;
        return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16
            | std::uint32_t{bytes[3]} << 24;
    }

    std::uint32_t _bits = 0;
};

using RecordValues = std::array<Value, SLOT_COUNT>;

Value decode_value(ByteView raw);            // raw: exactly 4 bytes
RecordValues record_floats(ByteView record); // "record must be 196 bytes"

// Probe key of a probe record: slot 0 read as little-endian u32, 8 upper-case hex digits.
std::string probe_key(ByteView record, std::size_t slot = 0);

} // namespace vx::protocol
