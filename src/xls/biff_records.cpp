#include "xls/biff_records.h"

#include "xls/byte_builder.h"

#include <array>
#include <stdexcept>

namespace vx::xls {

void RecordWriter::write(std::uint16_t type, std::span<const std::uint8_t> body)
{
    if (body.size() > MAX_RECORD_BODY) {
        throw std::logic_error("BIFF record body over 8224 bytes");
    }
    std::array<std::uint8_t, 4> header{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                                       static_cast<std::uint8_t>(body.size()),
                                       static_cast<std::uint8_t>(body.size() >> 8)};
    _sink.append(header);
    _sink.append(body);
}

void RecordWriter::patch_u32(std::uint64_t offset, std::uint32_t value)
{
    std::array<std::uint8_t, 4> bytes{};
    store_u32(bytes, value);
    _sink.patch(offset, bytes);
}

} // namespace vx::xls
