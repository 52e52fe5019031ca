#pragma once
// Deciding from a udev hidraw event whether our meter came or went. Plain text handling, so
// it is tested without udev.
#include "platform/device_broadcast.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vx::platform {

struct HidIds {
    std::uint32_t vendor_id = 0;
    std::uint32_t product_id = 0;
    bool operator==(const HidIds&) const = default;
};

// The ids in the name of the HID device above a hidraw node, "BBBB:VVVV:PPPP.NNNN", as it
// stands in the node's devpath (/devices/.../1-1:1.0/0003:2047:0301.0005/hidraw/hidraw0).
// The path is still known when the device is gone, unlike its sysfs attributes.
std::optional<HidIds> hid_ids_from_devpath(std::string_view devpath);

// The ids in the HID_ID property of a hid device, "0003:00002047:00000301".
std::optional<HidIds> hid_ids_from_property(std::string_view hid_id);

// "add" of our meter is an arrival, "remove" a removal; every other action or device is ignored.
std::optional<HotplugEvent> classify_udev_event(std::string_view action, const std::optional<HidIds>& ids,
                                                std::uint16_t vendor_id = INSTRUMENT_VENDOR_ID,
                                                std::uint16_t product_id = INSTRUMENT_PRODUCT_ID);

} // namespace vx::platform
