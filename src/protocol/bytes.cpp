#include "protocol/bytes.h"

#include "protocol/errors.h"

namespace vx::protocol {
namespace {

// True when `width` bytes starting at `offset` lie inside `bytes`; written so that a huge
// offset cannot wrap the sum around.
bool fits(ByteView bytes, std::size_t offset, std::size_t width)
{
    return offset <= bytes.size() && width <= bytes.size() - offset;
}

} // namespace

std::uint16_t read_u16le(ByteView bytes, std::size_t offset)
{
    if (!fits(bytes, offset, 2))
        throw ProtocolError("invalid reply");
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t read_u32le(ByteView bytes, std::size_t offset)
{
    if (!fits(bytes, offset, 4))
        throw ProtocolError("invalid reply");
    return static_cast<std::uint32_t>(bytes[offset])
        | static_cast<std::uint32_t>(bytes[offset + 1]) << 8
        | static_cast<std::uint32_t>(bytes[offset + 2]) << 16
        | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void append_u16le(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_u32le(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

} // namespace vx::protocol
