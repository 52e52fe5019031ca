// Record decoding on arbitrary bytes: record_floats and probe_key either refuse with
// ProtocolError or give 49 values, and agree with decode_value slot by slot.
#include "protocol/errors.h"
#include "protocol/record_values.h"

#include <cstdlib>
#include <string>

using namespace vx::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteView record(data, size);
    try {
        const RecordValues values = record_floats(record);
        for (std::size_t index = 0; index < SLOT_COUNT; ++index) {
            const Value single = decode_value(record.subspan(index * 4, 4));
            if (single.sentinel() != values[index].sentinel() || single.is_number() != values[index].is_number())
                std::abort();
            if (values[index].is_number() == values[index].sentinel().has_value())
                std::abort();
        }
        if (probe_key(record).size() != 8)
            std::abort();
    } catch (const vx::ProtocolError&) {
        if (size == SLOT_COUNT * 4)
            std::abort(); // a record of the right length is always decodable
    }
    // Single slots: any four bytes decode.
    for (std::size_t offset = 0; offset + 4 <= size && offset < 64; offset += 4)
        (void)decode_value(record.subspan(offset, 4));
    return 0;
}
