/*
 * Cuts whole request frames out of the byte stream a host sends and builds the meter's reply to
 * each. take_frames consumes the front of a buffer owned by the caller, classify labels a frame by
 * its function and its item or address, and answer uses that label for queries but hands memory
 * reads straight to memory_reply. Nothing is kept between calls, so the meter's content comes in
 * with each request.
 */
#include "sim/meter_protocol.h"

#include "protocol/memory_command.h"
#include "sim/wire.h"

#include <algorithm>

namespace vx::sim {
namespace {

using protocol::Bytes;

constexpr std::uint8_t FUNCTION_QUERY = 0x20;
constexpr std::uint8_t FUNCTION_MEMORY_40 = 0x40;
constexpr std::uint8_t FUNCTION_MEMORY_41 = 0x41;
constexpr std::size_t QUERY_FRAME_SIZE = 8;
constexpr std::size_t MEMORY_FRAME_SIZE = 10;

// Gives the whole frame length, CRC included. Zero marks an unknown function, and take_frames must
// test for it before cutting, since a zero-byte frame could not move it forward.
std::size_t frame_size_of(std::uint8_t function)
{
    switch (function) {
    case FUNCTION_QUERY:
        return QUERY_FRAME_SIZE;
    case FUNCTION_MEMORY_40:
    case FUNCTION_MEMORY_41:
        return MEMORY_FRAME_SIZE;
    default:
        return 0;
    }
}

// Query replies: the six request bytes before the CRC echoed, the data, the CRC.
Bytes query_reply(std::uint16_t item, const Bytes& data)
{
    Bytes reply{wire::LEAD, FUNCTION_QUERY};
    wire::put_u16le(reply, item);
    // The length field counts the data alone. For 60 unit numbers it holds 120, and the whole
    // reply is 6 + 120 + 2 = 128 bytes.
    wire::put_u16le(reply, static_cast<std::uint16_t>(data.size()));
    reply.insert(reply.end(), data.begin(), data.end());
    wire::seal(reply);
    return reply;
}

Bytes key_info_data(const protocol::Identity& identity)
{
    Bytes data{0xA5, 0, 0, 0, 0, 0}; // marker, then five bytes the program does not use
    wire::put_u32le(data, identity.serial_number);
    wire::put_u32le(data, identity.meter_number);
    data.push_back(identity.software_category.value_or(0));
    data.push_back(identity.function_code.value_or(0));
    wire::put_u16le(data, identity.firmware);
    return data;
}

std::uint8_t name_byte(const SimRecord& record, std::size_t offset)
{
    return offset < record.name.size() ? static_cast<std::uint8_t>(record.name[offset]) : 0;
}

// One byte of the meter's memory. Erased flash past the stored records reads 0xFF.
std::uint8_t memory_byte(std::uint64_t address, const MeterContent& content)
{
    constexpr std::uint8_t ERASED = 0xFF;
    // The address is 64 bits wide so that a read running past the top of the 32-bit space does not
    // wrap: 0xFFFFFFFF + 1 reads as erased, not as address 0.
    if (address > 0xFFFFFFFFULL)
        return ERASED;
    // The name area lies above the data area, so it must be tested first or names would be taken
    // for record data. The quotient picks the record and the remainder the byte: with 16-byte
    // slots, offset 35 is byte 3 of record 2.
    if (address >= protocol::NAME_AREA) {
        const std::uint64_t offset = address - protocol::NAME_AREA;
        const std::uint64_t index = offset / protocol::NAME_SLOT_SIZE;
        if (index >= content.records.size())
            return ERASED;
        return name_byte(content.records[index], offset % protocol::NAME_SLOT_SIZE);
    }
    if (address >= protocol::DATA_AREA) {
        const std::uint64_t offset = address - protocol::DATA_AREA;
        const std::uint64_t index = offset / protocol::RECORD_SIZE;
        if (index >= content.records.size())
            return ERASED;
        return content.records[index].bytes[offset % protocol::RECORD_SIZE];
    }
    // The settings page: the mode word, little-endian, at both places the families keep it.
    for (std::uint32_t base : {MODE_ADDRESS_40, MODE_ADDRESS_41}) {
        if (address == base)
            return static_cast<std::uint8_t>(content.mode & 0xFF);
        if (address == base + 1)
            return static_cast<std::uint8_t>(content.mode >> 8);
    }
    return 0;
}

// Memory replies: the eight request bytes before the CRC echoed, count bytes of memory, the CRC.
// The size comes from the request's own 16-bit count, so a reply is at most 65545 bytes.
Bytes memory_reply(const Bytes& request, const MeterContent& content)
{
    const std::uint32_t address = wire::get_u32le(request, 2);
    const std::uint16_t count = wire::get_u16le(request, 6);
    Bytes reply(request.begin(), request.begin() + 8);
    reply.reserve(reply.size() + count + 2);
    for (std::uint32_t i = 0; i < count; ++i)
        reply.push_back(memory_byte(static_cast<std::uint64_t>(address) + i, content));
    wire::seal(reply);
    return reply;
}

} // namespace

std::vector<Bytes> take_frames(Bytes& stream)
{
    std::vector<Bytes> frames;
    std::size_t start = 0;
    while (start < stream.size()) {
        if (stream[start] != wire::LEAD) {
            ++start;
            continue;
        }
        if (start + 2 > stream.size())
            break; // function byte still to come
        const std::size_t size = frame_size_of(stream[start + 1]);
        if (size == 0) {
            ++start;
            continue;
        }
        if (start + size > stream.size())
            break; // the rest of the frame is still to come
        Bytes candidate(stream.begin() + static_cast<std::ptrdiff_t>(start),
                        stream.begin() + static_cast<std::ptrdiff_t>(start + size));
        if (wire::crc_ok(candidate)) {
            frames.push_back(std::move(candidate));
            start += size;
        } else {
            // Only one byte is dropped after a bad CRC, because the lead byte may have been stray
            // data and a real frame may start inside the rejected span.
            ++start;
        }
    }
    // Everything before start has been returned or rejected. An unfinished frame is left at the
    // front, so the next call tries it again with more bytes behind it.
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(start));
    return frames;
}

// Areas are tested from the highest address down, as in memory_byte. Below the data area only a
// read starting exactly at 0x38 or 0x40 is Mode; one starting at 0x39 is Other, though answer
// still replies to it.
RequestKind classify(const Bytes& frame)
{
    if (frame.size() < 2)
        return RequestKind::Other;
    if (frame[1] == FUNCTION_QUERY && frame.size() == QUERY_FRAME_SIZE) {
        switch (wire::get_u16le(frame, 2)) {
        case ITEM_KEY_INFO:
            return RequestKind::KeyInfo;
        case ITEM_UNITS:
            return RequestKind::Units;
        case ITEM_COUNT:
            return RequestKind::Count;
        default:
            return RequestKind::Other;
        }
    }
    if ((frame[1] == FUNCTION_MEMORY_40 || frame[1] == FUNCTION_MEMORY_41) && frame.size() == MEMORY_FRAME_SIZE) {
        const std::uint32_t address = wire::get_u32le(frame, 2);
        if (address >= protocol::NAME_AREA)
            return RequestKind::NameBlock;
        if (address >= protocol::DATA_AREA)
            return RequestKind::DataBlock;
        if (address == MODE_ADDRESS_40 || address == MODE_ADDRESS_41)
            return RequestKind::Mode;
    }
    return RequestKind::Other;
}

std::optional<Bytes> answer(const Bytes& frame, const MeterContent& content)
{
    // Memory reads are taken before classify, because those it labels Other would otherwise fall
    // to the silent default below.
    if (frame.size() == MEMORY_FRAME_SIZE && (frame[1] == FUNCTION_MEMORY_40 || frame[1] == FUNCTION_MEMORY_41))
        return memory_reply(frame, content);
    switch (classify(frame)) {
    case RequestKind::KeyInfo:
        return query_reply(ITEM_KEY_INFO, key_info_data(content.identity));
    case RequestKind::Units: {
        Bytes data;
        for (std::uint16_t number : content.units)
            wire::put_u16le(data, number);
        return query_reply(ITEM_UNITS, data);
    }
    case RequestKind::Count: {
        Bytes data;
        wire::put_u32le(data, content.record_count);
        return query_reply(ITEM_COUNT, data);
    }
    default:
        return std::nullopt; // the meter stays silent on what it does not know
    }
}

} // namespace vx::sim
