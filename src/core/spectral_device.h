#pragma once
// SpectralDevice runs the instrument's queries and memory downloads over the shared transport.
// It holds no state besides the transport, so the GUI thread and a read worker may share it;
// the transport's lock keeps each exchange whole.
#include "comm/linker_usb.h"
#include "protocol/memory_command.h"
#include "protocol/queries.h"

#include <functional>
#include <string>
#include <vector>

namespace vx::core {

using protocol::Bytes;

// The name stage of a download failed (I/O kind); the cause is nested.
class RecordNameError : public DeviceIoError {
public:
    RecordNameError() : DeviceIoError("record name read failed") {}
};

struct Download {
    std::vector<Bytes> records;     // 196 bytes each, storage order
    std::vector<std::string> names; // UTF-8; one per record where the memory keeps names, else empty
};

class SpectralDevice {
public:
    explicit SpectralDevice(comm::LinkerUSB& transport) : _transport(transport) {}

    protocol::Identity identity();
    protocol::UnitNumbers units();
    std::uint32_t count();
    std::uint16_t mode(const protocol::ModeCell& cell);

    Bytes read_memory(std::uint64_t address, std::uint16_t count, std::uint8_t function);
    // `progress(bytes gathered, count)` after each block of at most 256 bytes.
    Bytes read_block(std::uint64_t address, std::uint64_t count, std::uint8_t function,
                     const std::function<void(std::uint64_t, std::uint64_t)>& progress = {});
    // `progress(blocks done, total blocks)` once per block across data and name stages.
    Download records(const protocol::RecordMemory& memory, std::uint32_t count,
                     const std::function<void(std::int64_t, std::int64_t)>& progress = {});

    comm::LinkerUSB& transport() { return _transport; }

private:
    comm::LinkerUSB& _transport;
};

} // namespace vx::core
