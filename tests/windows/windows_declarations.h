#pragma once
// What the Windows headers themselves declare for device-change messages, handed over without
// <windows.h>: its macros (WM_DEVICECHANGE, DBT_...) would clash with the program's own
// constants of those names, which are kept free of Windows headers on purpose.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::test::win32 {

struct DeviceChangeDeclarations {
    unsigned wm_devicechange;
    std::uintptr_t arrival;
    std::uintptr_t remove_complete;
    std::uintptr_t query_remove;
    std::uint32_t interface_type;
    std::uint32_t volume_type;
    std::uint32_t notify_window_handle;
    std::size_t record_size;  // sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)
    std::size_t name_offset;  // offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)
    std::array<std::size_t, 4> msg_offsets; // hwnd, message, wParam, lParam in MSG
    std::array<std::uint8_t, 16> hid_class; // GUID_DEVINTERFACE_HID as laid out in memory
};
DeviceChangeDeclarations device_change_declarations();

// A DEV_BROADCAST_DEVICEINTERFACE_W of the HID class, built with the Windows structure, with
// `path` running on past its fixed part as in a real broadcast.
std::vector<std::byte> interface_broadcast(const std::wstring& path, std::uint32_t device_type);

// A top-level window that is never shown, like the main window before it appears.
class HiddenWindow {
public:
    HiddenWindow();
    ~HiddenWindow();
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    [[nodiscard]] void* handle() const { return _window; }
    [[nodiscard]] bool visible() const;

    // Sends a message to the window as Windows sends WM_DEVICECHANGE (never posted: its lParam
    // points into the sender's memory) and returns what the window procedure received, as the
    // MSG bytes the toolkit hands to a native event filter. Empty when nothing arrived.
    std::vector<std::byte> send_and_capture(unsigned message, std::uintptr_t wparam, const void* lparam) const;

private:
    void* _window = nullptr;
};

} // namespace vx::test::win32
