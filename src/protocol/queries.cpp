#include "protocol/queries.h"

#include "protocol/errors.h"
#include "protocol/frame.h"
#include "protocol/memory_command.h"

namespace vx::protocol {
namespace {

// Query items of function 0x20 and the data lengths their replies carry.
constexpr std::uint16_t ITEM_KEY_INFO = 0x05;
constexpr std::uint16_t ITEM_UNITS = 0x61;
constexpr std::uint16_t ITEM_COUNT = 0x0F;
constexpr std::uint16_t KEY_INFO_DATA_LENGTH = 18;
constexpr std::uint16_t UNITS_DATA_LENGTH = 120;
constexpr std::uint16_t COUNT_DATA_LENGTH = 4;

// The key-information data opens with this marker byte.
constexpr std::uint8_t KEY_INFO_MARKER = 0xA5;

// The mode lives in a 4-byte cell of the instrument's memory.
constexpr std::uint16_t MODE_CELL_SIZE = 4;

Bytes query_command(std::uint16_t item, std::uint16_t data_length)
{
    Bytes body{LEAD_BYTE, FUNCTION_QUERY};
    append_u16le(body, item);
    append_u16le(body, data_length);
    return frame(body);
}

} // namespace

Bytes key_info_command()
{
    return query_command(ITEM_KEY_INFO, KEY_INFO_DATA_LENGTH);
}

Identity parse_key_info(const Bytes& reply)
{
    verify(reply, KEY_INFO_REPLY_SIZE, FUNCTION_QUERY);
    if (reply[2] != ITEM_KEY_INFO || reply[6] != KEY_INFO_MARKER)
        throw ProtocolError("key info mismatch");
    Identity identity;
    identity.serial_number = read_u32le(reply, 12);
    identity.meter_number = read_u32le(reply, 16);
    // The PC model value at offset 20: software category in the low byte, family code in the high.
    const std::uint16_t pc_model = read_u16le(reply, 20);
    identity.software_category = static_cast<std::uint8_t>(pc_model & 0xFF);
    identity.function_code = static_cast<std::uint8_t>(pc_model >> 8);
    identity.firmware = read_u16le(reply, 22);
    return identity;
}

Bytes unit_command()
{
    return query_command(ITEM_UNITS, UNITS_DATA_LENGTH);
}

UnitNumbers parse_units(const Bytes& reply)
{
    verify(reply, UNITS_REPLY_SIZE, FUNCTION_QUERY);
    if (reply[2] != ITEM_UNITS || reply[4] != UNITS_DATA_LENGTH)
        throw ProtocolError("unit reply mismatch");
    UnitNumbers units;
    units.reserve(UNIT_COUNT);
    for (std::size_t index = 0; index < UNIT_COUNT; ++index)
        units.push_back(read_u16le(reply, 6 + 2 * index));
    return units;
}

Bytes count_command()
{
    return query_command(ITEM_COUNT, COUNT_DATA_LENGTH);
}

std::uint32_t parse_count(const Bytes& reply)
{
    verify(reply, COUNT_REPLY_SIZE, FUNCTION_QUERY);
    if (reply[2] != ITEM_COUNT || reply[4] != COUNT_DATA_LENGTH)
        throw ProtocolError("count reply mismatch");
    return read_u32le(reply, 6);
}

Bytes mode_command(const ModeCell& cell)
{
    return memory_command(cell.address, MODE_CELL_SIZE, cell.function);
}

std::uint16_t parse_mode(const Bytes& reply)
{
    // The instrument may answer either memory function here, so byte 1 is not tested.
    verify(reply, MODE_REPLY_SIZE);
    if (reply[6] != MODE_CELL_SIZE)
        throw ProtocolError("mode reply mismatch");
    return read_u16le(reply, 8);
}

} // namespace vx::protocol
