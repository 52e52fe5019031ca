#pragma once
// Byte strings and small bounded readers for the little-endian wire format.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vx::protocol {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Bounded readers: they throw ProtocolError("invalid reply") instead of running past the end.
std::uint16_t read_u16le(ByteView bytes, std::size_t offset);
std::uint32_t read_u32le(ByteView bytes, std::size_t offset);

void append_u16le(Bytes& out, std::uint16_t value);
void append_u32le(Bytes& out, std::uint32_t value);

} // namespace vx::protocol
