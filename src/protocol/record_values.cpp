#include "protocol/record_values.h"

#include "protocol/errors.h"

#include <cstdio>

namespace vx::protocol {
Value decode_value(ByteView raw)
{
    if (raw.size() != 4)
        throw ProtocolError("value slot must be 4 bytes");
    // Sentinels are told apart by their stored bytes, never by closeness of the number; every
    // other pattern is a number, NaN and infinities included.
    return Value::from_bits(read_u32le(raw, 0));
}

RecordValues record_floats(ByteView record)
{
    if (record.size() != SLOT_COUNT * 4)
        throw ProtocolError("record must be 196 bytes");
    RecordValues values;
    for (std::size_t index = 0; index < SLOT_COUNT; ++index)
        values[index] = decode_value(record.subspan(index * 4, 4));
    return values;
}

std::string probe_key(ByteView record, std::size_t slot)
{
    if (record.size() != SLOT_COUNT * 4)
        throw ProtocolError("record must be 196 bytes");
    if (slot >= SLOT_COUNT)
        throw ProtocolError("no such value slot");
    char key[9];
    std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(read_u32le(record.subspan(slot * 4, 4), 0)));
    return key;
}

} // namespace vx::protocol
