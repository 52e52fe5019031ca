#include "sim/wire.h"

#include <algorithm>
#include <stdexcept>

namespace vx::sim::wire {

std::uint16_t crc16(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

void put_u16le(protocol::Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32le(protocol::Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

std::uint16_t get_u16le(const protocol::Bytes& in, std::size_t offset)
{
    if (offset + 2 > in.size())
        throw std::out_of_range("field beyond frame");
    return static_cast<std::uint16_t>(in[offset] | (in[offset + 1] << 8));
}

std::uint32_t get_u32le(const protocol::Bytes& in, std::size_t offset)
{
    if (offset + 4 > in.size())
        throw std::out_of_range("field beyond frame");
    return static_cast<std::uint32_t>(in[offset]) | (static_cast<std::uint32_t>(in[offset + 1]) << 8)
        | (static_cast<std::uint32_t>(in[offset + 2]) << 16) | (static_cast<std::uint32_t>(in[offset + 3]) << 24);
}

void seal(protocol::Bytes& frame)
{
    put_u16le(frame, crc16(frame.data(), frame.size()));
}

void reseal(protocol::Bytes& frame)
{
    if (frame.size() < 2)
        return;
    frame.resize(frame.size() - 2);
    seal(frame);
}

bool crc_ok(const protocol::Bytes& frame)
{
    if (frame.size() < 3)
        return false;
    const std::size_t body = frame.size() - 2;
    return crc16(frame.data(), body) == get_u16le(frame, body);
}

std::vector<protocol::Bytes> split_into_reports(const protocol::Bytes& stream)
{
    std::vector<protocol::Bytes> reports;
    for (std::size_t offset = 0; offset < stream.size(); offset += CHUNK_SIZE) {
        const std::size_t n = std::min(CHUNK_SIZE, stream.size() - offset);
        protocol::Bytes report(REPORT_SIZE, 0);
        report[0] = REPORT_ID;
        report[1] = static_cast<std::uint8_t>(n);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), n, report.begin() + 2);
        reports.push_back(std::move(report));
    }
    return reports;
}

} // namespace vx::sim::wire
