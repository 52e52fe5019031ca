#include "protocol/memory_command.h"

#include "protocol/errors.h"
#include "protocol/frame.h"

#include <algorithm>
#include <limits>
#include <string>

namespace vx::protocol {

Bytes memory_command(std::uint64_t address, std::uint16_t count, std::uint8_t function)
{
    // The command has a 32-bit address field; wrapping a far address to a low one would read
    // the wrong memory and hand it out as records.
    if (address > std::numeric_limits<std::uint32_t>::max())
        throw ProtocolError("memory address out of range");
    Bytes body{LEAD_BYTE, function};
    append_u32le(body, static_cast<std::uint32_t>(address));
    append_u16le(body, count);
    return frame(body);
}

void check_record_count(std::uint32_t count)
{
    if (count > MAX_RECORDS)
        throw ProtocolError("record count " + std::to_string(count) + " is more than the meter's memory holds (" +
                            std::to_string(MAX_RECORDS) + ")");
}

void check_memory_echo(ByteView command, ByteView reply)
{
    // Bytes 2 to 7 of both: the 32-bit address and the 16-bit count, as the command sent them.
    constexpr std::size_t ECHO_FIRST = 2;
    constexpr std::size_t ECHO_END = 8;
    if (command.size() < ECHO_END || reply.size() < ECHO_END ||
        !std::equal(command.begin() + ECHO_FIRST, command.begin() + ECHO_END, reply.begin() + ECHO_FIRST))
        throw ProtocolError("memory reply for another address or count");
}

std::string decode_name(ByteView slot)
{
    std::string name;
    const std::size_t limit = std::min(slot.size(), NAME_LENGTH);
    for (std::size_t i = 0; i < limit && slot[i] != 0; ++i) {
        const std::uint8_t byte = slot[i];
        // ISO 8859-1 maps every byte to the code point of the same value; UTF-8 needs two bytes
        // from 0x80 on.
        if (byte < 0x80) {
            name.push_back(static_cast<char>(byte));
        } else {
            name.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            name.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return name;
}

} // namespace vx::protocol
