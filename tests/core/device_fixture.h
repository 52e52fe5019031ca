#pragma once
// The real transport and device on a simulated meter with no report delay.
#include "comm/linker_usb.h"
#include "core/spectral_device.h"
#include "protocol/bytes.h"
#include "sim/simulated_instrument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vx::test {

// One memory read as the meter received it.
struct MemoryRead {
    std::uint8_t function;
    std::uint32_t address;
    std::uint16_t count;
    bool operator==(const MemoryRead&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MemoryRead& read)
{
    return out << std::hex << "{fn 0x" << int(read.function) << ", 0x" << read.address << std::dec << ", "
               << read.count << "}";
}

using Progress = std::pair<std::int64_t, std::int64_t>;

class DeviceTest : public ::testing::Test {
protected:
    void use(std::shared_ptr<sim::SimulatedInstrument> meter)
    {
        _meter = std::move(meter);
        _meter->set_report_delay(std::chrono::microseconds{0});
        _link = std::make_unique<comm::LinkerUSB>(_meter->backend());
        _link->open();
        _device = std::make_unique<core::SpectralDevice>(*_link);
        _meter->clear_log();
    }

    sim::SimulatedInstrument& meter() { return *_meter; }
    core::SpectralDevice& device() { return *_device; }
    comm::LinkerUSB& link() { return *_link; }

    // The memory reads of the data and name areas, in the order they arrived.
    std::vector<MemoryRead> memory_reads() const
    {
        std::vector<MemoryRead> reads;
        for (const sim::FrameLogEntry& entry : _meter->frame_log()) {
            if (entry.kind != sim::RequestKind::DataBlock && entry.kind != sim::RequestKind::NameBlock)
                continue;
            reads.push_back({entry.frame[1], protocol::read_u32le(entry.frame, 2),
                             protocol::read_u16le(entry.frame, 6)});
        }
        return reads;
    }

private:
    std::shared_ptr<sim::SimulatedInstrument> _meter;
    std::unique_ptr<comm::LinkerUSB> _link;
    std::unique_ptr<core::SpectralDevice> _device;
};

// The message of the failure `action` throws, checking that it arrives as an E and not
// wrapped in another failure type.
template <class E, class Action>
std::string failure_of_type(Action&& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "thrown as " << typeid(e).name() << ": " << e.what();
        return e.what();
    }
    ADD_FAILURE() << "nothing thrown";
    return "";
}

} // namespace vx::test
