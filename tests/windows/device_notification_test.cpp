// Device-change notice on Windows: the registration against a real (hidden) window, and our
// header-free reading of messages and broadcasts checked against the Windows headers.
#include "windows_declarations.h"

#include "platform/device_broadcast.h"
#include "platform/win32_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using namespace vx::platform;
using vx::test::win32::HiddenWindow;

const vx::test::win32::DeviceChangeDeclarations WINDOWS = vx::test::win32::device_change_declarations();

TEST(DeviceNotification, OurConstantsAndLayoutsAreTheOnesWindowsDeclares)
{
    EXPECT_EQ(WM_DEVICECHANGE, WINDOWS.wm_devicechange);
    EXPECT_EQ(DBT_DEVICEARRIVAL, WINDOWS.arrival);
    EXPECT_EQ(DBT_DEVICEREMOVECOMPLETE, WINDOWS.remove_complete);
    EXPECT_EQ(DBT_DEVTYP_DEVICEINTERFACE, WINDOWS.interface_type);
    EXPECT_EQ(DEVICE_NOTIFY_WINDOW_HANDLE, WINDOWS.notify_window_handle);
    EXPECT_EQ(DEVICE_INTERFACE_RECORD_SIZE, WINDOWS.record_size);
    EXPECT_EQ(DEVICE_PATH_OFFSET, WINDOWS.name_offset);
    const std::array<std::size_t, 4> ours = {offsetof(NativeMessage, window), offsetof(NativeMessage, message),
                                             offsetof(NativeMessage, wparam), offsetof(NativeMessage, lparam)};
    EXPECT_EQ(ours, WINDOWS.msg_offsets);

    const auto filter = hid_interface_filter();
    const std::array<std::uint8_t, 16> class_in_filter = [&] {
        std::array<std::uint8_t, 16> guid{};
        std::memcpy(guid.data(), filter.data() + 12, guid.size());
        return guid;
    }();
    EXPECT_EQ(class_in_filter, WINDOWS.hid_class);
}

TEST(DeviceNotification, AHiddenWindowIsRegisteredAndUnregisteredForHidInterfaces)
{
    const HiddenWindow window;
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_FALSE(window.visible());

    void* notification = win32::register_hid_interface_notification(window.handle());
    EXPECT_NE(notification, nullptr) << "RegisterDeviceNotificationW refused the window";
    win32::unregister_device_notification(notification);
    win32::unregister_device_notification(nullptr); // nothing registered: no harm
}

TEST(DeviceNotification, AMessageSentToTheWindowIsReadAndClassified)
{
    const HiddenWindow window;
    ASSERT_NE(window.handle(), nullptr);
    const auto meter = vx::test::win32::interface_broadcast(
        L"\\\\?\\HID#VID_2047&PID_0301&MI_00#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
        WINDOWS.interface_type);
    const auto volume = vx::test::win32::interface_broadcast(L"\\\\?\\HID#VID_2047&PID_0301", WINDOWS.volume_type);

    const struct {
        const char* what;
        std::uintptr_t event;
        const std::vector<std::byte>* record;
        std::optional<HotplugEvent> expected;
    } cases[] = {
        {"arrival of the meter", WINDOWS.arrival, &meter, HotplugEvent::arrival},
        {"removal of the meter", WINDOWS.remove_complete, &meter, HotplugEvent::removal},
        {"query for removal", WINDOWS.query_remove, &meter, std::nullopt},
        {"a volume, not an interface", WINDOWS.arrival, &volume, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto msg = window.send_and_capture(WINDOWS.wm_devicechange, c.event, c.record->data());
        ASSERT_FALSE(msg.empty());
        const NativeMessage native = read_native_message(msg.data());
        EXPECT_EQ(native.window, window.handle());
        const auto path = read_device_path(reinterpret_cast<const void*>(native.lparam));
        EXPECT_EQ(classify_device_change(native.message, native.wparam, path, device_token()), c.expected);
    }
}

} // namespace
