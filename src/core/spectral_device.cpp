#include "core/spectral_device.h"

#include "protocol/frame.h"
#include "protocol/memory_command.h"

#include <algorithm>

namespace vx::core {

using namespace vx::protocol;

namespace {

std::uint64_t blocks_for(std::uint64_t bytes)
{
    return (bytes + BLOCK_SIZE - 1) / BLOCK_SIZE;
}

// Consecutive pieces of `size` bytes, in order.
template <class Out>
std::vector<Out> cut(const Bytes& bytes, std::size_t size)
{
    std::vector<Out> pieces;
    for (std::size_t offset = 0; offset + size <= bytes.size(); offset += size)
        pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                            bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return pieces;
}

} // namespace

Identity SpectralDevice::identity()
{
    return parse_key_info(
        _transport.exchange(key_info_command(), KEY_INFO_REPLY_SIZE, KEY_INFO_TIMEOUT_MS, FUNCTION_QUERY));
}

UnitNumbers SpectralDevice::units()
{
    return parse_units(_transport.exchange(unit_command(), UNITS_REPLY_SIZE, QUERY_TIMEOUT_MS, FUNCTION_QUERY));
}

std::uint32_t SpectralDevice::count()
{
    return parse_count(_transport.exchange(count_command(), COUNT_REPLY_SIZE, QUERY_TIMEOUT_MS, FUNCTION_QUERY));
}

std::uint16_t SpectralDevice::mode(const ModeCell& cell)
{
    // Instruments answer the mode read with either memory function, so the reply's is not tested.
    return parse_mode(_transport.exchange(mode_command(cell), MODE_REPLY_SIZE, QUERY_TIMEOUT_MS));
}

Bytes SpectralDevice::read_memory(std::uint64_t address, std::uint16_t count, std::uint8_t function)
{
    // Built before the exchange: an address beyond 32 bits fails here, with nothing sent.
    const Bytes command = memory_command(address, count, function);
    const std::size_t reply_size = std::size_t{count} + 10;
    // The data is cut out of the reply in place rather than copied into a second buffer per block.
    Bytes reply = _transport.exchange(command, reply_size, MEMORY_TIMEOUT_MS, function);
    check_memory_echo(command, reply);
    reply.erase(reply.begin() + 8 + count, reply.end());
    reply.erase(reply.begin(), reply.begin() + 8);
    return reply;
}

Bytes SpectralDevice::read_block(std::uint64_t address, std::uint64_t count, std::uint8_t function,
                                 const std::function<void(std::uint64_t, std::uint64_t)>& progress)
{
    // `count` may come from the instrument: the result grows block by block with what arrives,
    // and is never sized up front from the announced figure.
    Bytes gathered;
    for (std::uint64_t offset = 0; offset < count; offset += BLOCK_SIZE) {
        const auto size = static_cast<std::uint16_t>(std::min<std::uint64_t>(BLOCK_SIZE, count - offset));
        const Bytes block = read_memory(address + offset, size, function);
        gathered.insert(gathered.end(), block.begin(), block.end());
        if (progress)
            progress(gathered.size(), count);
    }
    return gathered;
}

Download SpectralDevice::records(const RecordMemory& memory, std::uint32_t count,
                                 const std::function<void(std::int64_t, std::int64_t)>& progress)
{
    const bool named = memory.named;
    const std::uint8_t function = memory.data_function;
    const std::uint64_t data_bytes = std::uint64_t{count} * RECORD_SIZE;
    const std::uint64_t name_bytes = std::uint64_t{count} * NAME_SLOT_SIZE;
    const auto total = static_cast<std::int64_t>(blocks_for(data_bytes) + (named ? blocks_for(name_bytes) : 0));

    std::int64_t done = 0;
    const auto tick = [&](std::uint64_t, std::uint64_t) {
        ++done;
        if (progress)
            progress(done, total);
    };

    const Bytes data = read_block(DATA_AREA, data_bytes, function, tick);

    Download download;
    if (named) {
        Bytes name_area;
        try {
            name_area = read_block(NAME_AREA, name_bytes, NAME_FUNCTION, tick);
        } catch (...) {
            throw_wrapping(RecordNameError());
        }
        for (const Bytes& slot : cut<Bytes>(name_area, NAME_SLOT_SIZE))
            download.names.push_back(decode_name(slot));
    }
    download.records = cut<Bytes>(data, RECORD_SIZE);
    return download;
}

} // namespace vx::core
