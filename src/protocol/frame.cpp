#include "protocol/frame.h"

#include "protocol/errors.h"

#include <array>

namespace vx::protocol {

namespace {

// One entry per value of the low byte: what eight shifts of the reflected polynomial make of it.
// Built at compile time, so a block's CRC costs one look-up per byte instead of eight shifts.
constexpr auto CRC_TABLE = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        unsigned crc = value;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ 0xA001U : crc >> 1;
        table[value] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

} // namespace

std::uint16_t crc16(ByteView data)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ CRC_TABLE[(crc ^ byte) & 0xFFU]);
    return crc;
}

// The one place where a frame gets its checksum. The CRC goes out low byte first, written
// byte by byte so the host's byte order never matters.
Bytes frame(ByteView body)
{
    Bytes out(body.begin(), body.end());
    const std::uint16_t crc = crc16(body);
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    return out;
}

const Bytes& verify(const Bytes& data, std::size_t size, std::optional<std::uint8_t> function)
{
    // A frame needs at least its lead byte and two CRC bytes before the checksum can be tested.
    if (data.size() != size || data.empty() || data[0] != LEAD_BYTE)
        throw ProtocolError("invalid reply");
    if (function && (data.size() < 2 || data[1] != *function))
        throw ProtocolError("unexpected function");
    if (data.size() < 3)
        throw ProtocolError("CRC mismatch");
    const ByteView body(data.data(), data.size() - 2);
    if (crc16(body) != read_u16le(data, data.size() - 2))
        throw ProtocolError("CRC mismatch");
    return data;
}

} // namespace vx::protocol
