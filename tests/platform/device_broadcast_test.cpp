#include "platform/device_broadcast.h"
#include "broadcast_bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vx::platform;
using vx::test::interface_broadcast;

TEST(DeviceBroadcast, RegistrationFilterIsAnEmptyHidInterfaceRecordOf32Bytes)
{
    const std::array<std::uint8_t, 32> expected = {
        32,   0,    0,    0,    5,    0,    0,    0,    0,    0,    0,    0,    0xB2, 0x55, 0x1E, 0x4D,
        0x6F, 0xF1, 0xCF, 0x11, 0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30, 0,    0,    0,    0,
    };
    EXPECT_EQ(hid_interface_filter(), expected);
}

TEST(DeviceBroadcast, TokenIsLowerCaseHexOfBothIds)
{
    EXPECT_EQ(device_token(), "vid_2047&pid_0301");
    EXPECT_EQ(device_token(0xABCD, 0x00EF), "vid_abcd&pid_00ef");
}

TEST(DeviceBroadcast, DevicePathIsReadLowerCasedAndOnlyFromInterfaceRecords)
{
    EXPECT_EQ(read_device_path(nullptr), "");
    EXPECT_EQ(read_device_path(interface_broadcast(u"\\\\?\\HID#VID_2047&PID_0301").data()),
              "\\\\?\\hid#vid_2047&pid_0301");
    EXPECT_EQ(read_device_path(interface_broadcast(u"").data()), "");
    // A volume (type 2) or a port (type 3) broadcast has no interface path.
    EXPECT_EQ(read_device_path(interface_broadcast(u"VID_2047&PID_0301", 2).data()), "");
    EXPECT_EQ(read_device_path(interface_broadcast(u"VID_2047&PID_0301", 3).data()), "");
}

TEST(DeviceBroadcast, DevicePathNeverRunsPastTheSizeTheRecordDeclares)
{
    auto bytes = interface_broadcast(u"vid_2047&pid_0301");
    bytes.pop_back(); // no terminator left: the declared size bounds the read
    bytes.pop_back();
    vx::test::put_u32le(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    bytes.resize(bytes.size() + 8, 'x'); // bytes beyond the record must stay unread
    EXPECT_EQ(read_device_path(bytes.data()), "vid_2047&pid_0301");

    auto header_only = interface_broadcast(u"vid_2047&pid_0301");
    vx::test::put_u32le(header_only, 0, 12); // a bare header: nothing at offset 28 belongs to it
    EXPECT_EQ(read_device_path(header_only.data()), "");
}

TEST(DeviceBroadcast, OnlyArrivalAndRemovalOfOurMeterAreClassified)
{
    const std::string meter = read_device_path(interface_broadcast(vx::test::METER_PATH).data());
    const std::string other = read_device_path(interface_broadcast(vx::test::OTHER_PATH).data());
    const std::string token = device_token();
    struct Case {
        const char* what;
        unsigned message;
        std::uintptr_t wparam;
        std::string path;
        std::optional<HotplugEvent> expected;
    };
    const Case cases[] = {
        {"arrival", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, meter, HotplugEvent::arrival},
        {"removal", WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, meter, HotplugEvent::removal},
        {"query remove", WM_DEVICECHANGE, 0x8001, meter, std::nullopt},
        {"remove pending", WM_DEVICECHANGE, 0x8003, meter, std::nullopt},
        {"nodes changed", WM_DEVICECHANGE, 0x0007, "", std::nullopt},
        {"another device", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, other, std::nullopt},
        {"empty path", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, "", std::nullopt},
        {"another message", 0x0010, DBT_DEVICEARRIVAL, meter, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classify_device_change(c.message, c.wparam, c.path, token), c.expected) << c.what;
    }
}
