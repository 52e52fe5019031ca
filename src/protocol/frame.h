#pragma once
// Frames of the instrument's request/reply protocol.
//
// Every frame, both ways: 0xAB, function byte, header, data, then the CRC-16/MODBUS of all
// bytes before it, low byte first.
#include "protocol/bytes.h"

#include <optional>

namespace vx::protocol {

inline constexpr std::uint8_t LEAD_BYTE = 0xAB;
inline constexpr std::uint8_t FUNCTION_QUERY = 0x20;
inline constexpr std::uint8_t FUNCTION_MEMORY_40 = 0x40;
inline constexpr std::uint8_t FUNCTION_MEMORY_41 = 0x41;

// CRC-16/MODBUS: register 0xFFFF, reflected polynomial 0xA001, no final XOR.
std::uint16_t crc16(ByteView data);

// `body` followed by its CRC, low byte first.
Bytes frame(ByteView body);

// Frame check. Returns `data` unchanged or throws ProtocolError with "invalid reply",
// "unexpected function" or "CRC mismatch", tested in that order.
const Bytes& verify(const Bytes& data, std::size_t size, std::optional<std::uint8_t> function = std::nullopt);

} // namespace vx::protocol
