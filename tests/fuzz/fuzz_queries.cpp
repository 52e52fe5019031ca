// The four reply parsers on arbitrary bytes. Input byte 0 picks the parser (bits 0-1) and
// whether to append a correct CRC (bit 2), so the content tests and the field reads are
// reached without the fuzzer having to forge checksums.
#include "protocol/errors.h"
#include "protocol/frame.h"
#include "protocol/queries.h"

#include <cstdlib>

using namespace vx::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    Bytes reply(data + 1, data + size);
    if (selector & 0x04)
        reply = frame(reply);
    try {
        switch (selector & 0x03) {
        case 0: {
            const Identity identity = parse_key_info(reply);
            if (!identity.function_code || !identity.software_category)
                std::abort(); // a parsed identity always has all five fields
            break;
        }
        case 1:
            if (parse_units(reply).size() != UNIT_COUNT)
                std::abort();
            break;
        case 2:
            (void)parse_count(reply);
            break;
        default:
            (void)parse_mode(reply);
            break;
        }
    } catch (const vx::ProtocolError&) {
    }
    return 0;
}
