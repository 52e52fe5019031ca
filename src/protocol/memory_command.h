#pragma once
// Memory reads: the data area (one 196-byte record per measurement) and the name area
// (one 16-byte slot per record, named families only).
#include "protocol/bytes.h"
#include "protocol/frame.h"

#include <string>

namespace vx::protocol {

inline constexpr std::uint64_t DATA_AREA = 0x80000000;
inline constexpr std::uint64_t NAME_AREA = 0xC0000000;
inline constexpr std::size_t RECORD_SIZE = 196;
inline constexpr std::size_t NAME_SLOT_SIZE = 16;
inline constexpr std::size_t NAME_LENGTH = 13;
inline constexpr std::size_t BLOCK_SIZE = 256;
inline constexpr int MEMORY_TIMEOUT_MS = 6000;

// The data area ends where the name area begins: no meter holds more records than fit in
// between (5,478,274), so a larger count is not a count this instrument can mean.
inline constexpr std::uint32_t MAX_RECORDS = static_cast<std::uint32_t>((NAME_AREA - DATA_AREA) / RECORD_SIZE);

// Throws ProtocolError when `count` records cannot lie in the data area.
void check_record_count(std::uint32_t count);

// Throws ProtocolError when `reply` does not echo the address and count that `command` asked
// for: the answer to some other request (another program's, or an old one) is not ours.
void check_memory_echo(ByteView command, ByteView reply);

// The 10-byte memory-read command, CRC included. An address that does not fit in the
// command's 32-bit field throws ProtocolError("memory address out of range") and is never
// wrapped around to a low address.
Bytes memory_command(std::uint64_t address, std::uint16_t count, std::uint8_t function);

// The name held by one 16-byte slot: bytes up to the first zero among the first 13, each read
// as ISO 8859-1, returned as UTF-8.
std::string decode_name(ByteView slot);

// How an instrument's records are read: the memory function of its data area, and whether a
// name area (always read with 0x41) stands beside it. Which instrument reads which way is the
// family profile's knowledge.
struct RecordMemory {
    std::uint8_t data_function = 0;
    bool named = false;
    bool operator==(const RecordMemory&) const = default;
};
inline constexpr std::uint8_t NAME_FUNCTION = FUNCTION_MEMORY_41;

} // namespace vx::protocol
