// Record decoding on arbitrary bytes: record_floats, is_no_flash and probe_key either refuse
// with ProtocolError or give 49 values, and agree with each other on the no-flicker slots.
#include "protocol/errors.h"
#include "protocol/record_values.h"

#include <cstdlib>
#include <string>

using namespace vx::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteView record(data, size);
    for (bool chinese : {true, false}) {
        try {
            const std::vector<Value> values = record_floats(record, chinese);
            if (values.size() != SLOT_COUNT)
                std::abort();
            for (std::size_t index = 0; index < SLOT_COUNT; ++index) {
                const bool text = std::holds_alternative<std::string>(values[index]);
                const bool no_flash = is_no_flash(record, index);
                if (no_flash && (!text || std::get<std::string>(values[index]) != (chinese ? NO_FLASH_CN : NO_FLASH_EN)))
                    std::abort();
            }
            if (probe_key(record).size() != 8)
                std::abort();
        } catch (const vx::ProtocolError&) {
            if (size == SLOT_COUNT * 4)
                std::abort(); // a record of the right length is always decodable
        }
    }
    // Single slots: any four bytes decode.
    for (std::size_t offset = 0; offset + 4 <= size && offset < 64; offset += 4)
        (void)decode_value(record.subspan(offset, 4), offset % 8 == 0);
    return 0;
}
