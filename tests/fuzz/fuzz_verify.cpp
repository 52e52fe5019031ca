// Frame check on arbitrary bytes. Input byte 0 picks the expected size relation and
// function; the rest is the frame. verify must return or throw ProtocolError, nothing else.
#include "protocol/errors.h"
#include "protocol/frame.h"

#include <cstdlib>

using namespace vx::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const Bytes frame_bytes(data + 1, data + size);
    // Mostly the true size, so the later tests are reached; sometimes a neighbour.
    std::size_t expected = frame_bytes.size();
    if (selector & 0x01)
        expected += (selector & 0x02) ? 1 : static_cast<std::size_t>(-1);
    std::optional<std::uint8_t> function;
    if (selector & 0x04)
        function = static_cast<std::uint8_t>(0x20 + ((selector >> 3) & 0x21)); // 0x20, 0x21, 0x40, 0x41
    try {
        const Bytes& checked = verify(frame_bytes, expected, function);
        // Whatever passes is a complete frame of the expected size with a good CRC.
        if (&checked != &frame_bytes || checked.size() != expected || checked[0] != LEAD_BYTE
            || crc16(ByteView(checked.data(), checked.size() - 2))
                   != (checked[checked.size() - 2] | checked[checked.size() - 1] << 8))
            std::abort();
    } catch (const vx::ProtocolError&) {
    }
    return 0;
}
