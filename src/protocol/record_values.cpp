#include "protocol/record_values.h"

#include "protocol/errors.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace vx::protocol {
namespace {

bool holds(ByteView raw, const Slot& sentinel)
{
    return raw.size() == sentinel.size() && std::equal(raw.begin(), raw.end(), sentinel.begin());
}

ByteView slot_of(ByteView record, std::size_t index)
{
    if (record.size() != SLOT_COUNT * 4)
        throw ProtocolError("record must be 196 bytes");
    if (index >= SLOT_COUNT)
        throw ProtocolError("no such value slot");
    return record.subspan(index * 4, 4);
}

} // namespace

Value decode_value(ByteView raw, bool chinese)
{
    if (raw.size() != 4)
        throw ProtocolError("value slot must be 4 bytes");
    // Sentinels are told apart by their stored bytes, never by closeness of the number.
    if (holds(raw, NO_FLASH))
        return std::string(chinese ? NO_FLASH_CN : NO_FLASH_EN);
    if (holds(raw, HAS_FLASH) || holds(raw, NO_DATA))
        return std::string(NO_VALUE_TEXT);
    // Every other pattern is a number, NaN and infinities included.
    const float number = std::bit_cast<float>(read_u32le(raw, 0));
    return static_cast<double>(number);
}

std::vector<Value> record_floats(ByteView record, bool chinese)
{
    if (record.size() != SLOT_COUNT * 4)
        throw ProtocolError("record must be 196 bytes");
    std::vector<Value> values;
    values.reserve(SLOT_COUNT);
    for (std::size_t index = 0; index < SLOT_COUNT; ++index)
        values.push_back(decode_value(record.subspan(index * 4, 4), chinese));
    return values;
}

bool is_no_flash(ByteView record, std::size_t index)
{
    return holds(slot_of(record, index), NO_FLASH);
}

std::string probe_key(ByteView record)
{
    char key[9];
    std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(read_u32le(slot_of(record, 0), 0)));
    return key;
}

} // namespace vx::protocol
