#include "xls/biff_records.h"

#include "xls/byte_builder.h"

#include <array>
#include <stdexcept>

namespace vx::xls {

namespace {

std::array<std::uint8_t, 4> record_header(std::uint16_t type, std::size_t body_size)
{
    if (body_size > MAX_RECORD_BODY) {
        throw std::logic_error("BIFF record body over 8224 bytes");
    }
    return {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
            static_cast<std::uint8_t>(body_size), static_cast<std::uint8_t>(body_size >> 8)};
}

} // namespace

void append_record(ByteBuilder& out, std::uint16_t type, std::span<const std::uint8_t> body)
{
    out.bytes(record_header(type, body.size())).bytes(body);
}

void RecordWriter::write(std::uint16_t type, std::span<const std::uint8_t> body)
{
    _sink.append(record_header(type, body.size()));
    _sink.append(body);
}

void RecordWriter::patch_u32(std::uint64_t offset, std::uint32_t value)
{
    std::array<std::uint8_t, 4> bytes{};
    store_u32(bytes, value);
    _sink.patch(offset, bytes);
}

} // namespace vx::xls
