/*
 * Checks how a hotplug event is matched to the meter. Two parsers turn a devpath or an id property
 * into an optional pair of ids, and the classifier weighs that pair together with the action word.
 * Text that yields no ids gives nullopt, which the classifier must accept and answer with no
 * event.
 */
#include "platform/udev_event.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vx::platform;

TEST(UdevEvent, IdsAreTakenFromTheHidDeviceNameInTheDevpath)
{
    // In 0003:2047:0301.0005 the second and third fields are the hexadecimal ids, giving 0x2047
    // and 0x0301. The USB part 1-2:1.0 also holds a colon and must not match; a missing field or a
    // digit such as G rejects the whole name.
    const struct {
        std::string devpath;
        std::optional<HidIds> expected;
    } cases[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:2047:0301.0005/hidraw/hidraw0", HidIds{0x2047, 0x0301}},
        {"/devices/virtual/misc/uhid/0003:2047:0301.000A/hidraw/hidraw12", HidIds{0x2047, 0x0301}},
        {"/devices/pci0000:00/usb1/1-1/1-1:1.1/0003:046D:C52B.0002/hidraw/hidraw1", HidIds{0x046D, 0xC52B}},
        {"/devices/platform/i8042/serio0/input/input3", std::nullopt},
        {"/devices/usb1/1-2/1-2:1.0/0003:2047.0005/hidraw/hidraw0", std::nullopt},
        {"/devices/usb1/1-2/1-2:1.0/0003:20G7:0301.0005/hidraw/hidraw0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hid_ids_from_devpath(c.devpath), c.expected) << c.devpath;
    }
}

TEST(UdevEvent, IdsAreTakenFromTheHidIdProperty)
{
    // The property pads each id to eight digits, so 00002047 must still give 0x2047.
    EXPECT_EQ(hid_ids_from_property("0003:00002047:00000301"), (HidIds{0x2047, 0x0301}));
    EXPECT_EQ(hid_ids_from_property("0003:00002047"), std::nullopt);
    EXPECT_EQ(hid_ids_from_property("garbage"), std::nullopt);
}

TEST(UdevEvent, OnlyAddAndRemoveOfOurMeterAreClassified)
{
    const HidIds meter{0x2047, 0x0301};
    EXPECT_EQ(classify_udev_event("add", meter), HotplugEvent::arrival);
    EXPECT_EQ(classify_udev_event("remove", meter), HotplugEvent::removal);
    EXPECT_EQ(classify_udev_event("change", meter), std::nullopt);
    EXPECT_EQ(classify_udev_event("bind", meter), std::nullopt);
    // Each id must match in its own place, so a swapped pair is another device.
    EXPECT_EQ(classify_udev_event("add", HidIds{0x2047, 0x0302}), std::nullopt);
    EXPECT_EQ(classify_udev_event("add", HidIds{0x0301, 0x2047}), std::nullopt);
    EXPECT_EQ(classify_udev_event("add", std::nullopt), std::nullopt);
}
