#pragma once
// The meter's own side of the wire: its checksum, little-endian fields and 64-byte reports.
// Kept apart from the program's protocol code on purpose: the simulated meter must not agree
// with the host merely because both share a bug.
#include "protocol/bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::sim::wire {

inline constexpr std::uint8_t REPORT_ID = 63;
inline constexpr std::size_t REPORT_SIZE = 64;
inline constexpr std::size_t CHUNK_SIZE = 62;
inline constexpr std::uint8_t LEAD = 0xAB;

// CRC-16/MODBUS as the meter's firmware computes it.
std::uint16_t crc16(const std::uint8_t* data, std::size_t size);

void put_u16le(protocol::Bytes& out, std::uint16_t value);
void put_u32le(protocol::Bytes& out, std::uint32_t value);
std::uint16_t get_u16le(const protocol::Bytes& in, std::size_t offset);
std::uint32_t get_u32le(const protocol::Bytes& in, std::size_t offset);

// Appends the CRC of everything in `frame`, low byte first.
void seal(protocol::Bytes& frame);
// Recomputes the last two bytes as the CRC of the bytes before them.
void reseal(protocol::Bytes& frame);
// True when the last two bytes are the CRC of the bytes before them.
bool crc_ok(const protocol::Bytes& frame);

// Cuts a byte stream into input reports: 63, n <= 62, payload, zero padding to 64.
std::vector<protocol::Bytes> split_into_reports(const protocol::Bytes& stream);

} // namespace vx::sim::wire
