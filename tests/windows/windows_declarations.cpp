#include "windows_declarations.h"

#include <windows.h>
#include <dbt.h>
#include <initguid.h>
#include <hidclass.h>

#include <cstring>

namespace vx::test::win32 {

DeviceChangeDeclarations device_change_declarations()
{
    DeviceChangeDeclarations d{};
    d.wm_devicechange = WM_DEVICECHANGE;
    d.arrival = DBT_DEVICEARRIVAL;
    d.remove_complete = DBT_DEVICEREMOVECOMPLETE;
    d.query_remove = DBT_DEVICEQUERYREMOVE;
    d.interface_type = DBT_DEVTYP_DEVICEINTERFACE;
    d.volume_type = DBT_DEVTYP_VOLUME;
    d.notify_window_handle = DEVICE_NOTIFY_WINDOW_HANDLE;
    d.record_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE_W);
    d.name_offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    d.msg_offsets = {offsetof(MSG, hwnd), offsetof(MSG, message), offsetof(MSG, wParam), offsetof(MSG, lParam)};
    std::memcpy(d.hid_class.data(), &GUID_DEVINTERFACE_HID, sizeof(GUID));
    return d;
}

std::vector<std::byte> interface_broadcast(const std::wstring& path, std::uint32_t device_type)
{
    std::vector<std::byte> bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)
                                 + (path.size() + 1) * sizeof(wchar_t));
    DEV_BROADCAST_DEVICEINTERFACE_W record{};
    record.dbcc_size = static_cast<DWORD>(bytes.size());
    record.dbcc_devicetype = device_type;
    record.dbcc_classguid = GUID_DEVINTERFACE_HID;
    std::memcpy(bytes.data(), &record, offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name));
    std::memcpy(bytes.data() + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name), path.c_str(),
                (path.size() + 1) * sizeof(wchar_t));
    return bytes;
}

namespace {

constexpr const wchar_t* CLASS_NAME = L"VantrollixTestWindow";

// What the window procedure last received, kept as the toolkit's window procedure keeps it.
std::vector<std::byte> captured;

LRESULT CALLBACK capturing_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DEVICECHANGE) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wparam;
        msg.lParam = lparam;
        msg.time = static_cast<DWORD>(GetMessageTime());
        captured.resize(sizeof msg);
        std::memcpy(captured.data(), &msg, sizeof msg);
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

HiddenWindow::HiddenWindow()
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = capturing_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = CLASS_NAME;
    RegisterClassW(&window_class); // registered once per process; a second try fails harmlessly
    _window = CreateWindowExW(0, CLASS_NAME, L"设备 通知", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 200,
                              100, nullptr, nullptr, window_class.hInstance, nullptr);
}

HiddenWindow::~HiddenWindow()
{
    if (_window != nullptr) {
        DestroyWindow(static_cast<HWND>(_window));
    }
}

bool HiddenWindow::visible() const { return IsWindowVisible(static_cast<HWND>(_window)) != FALSE; }

std::vector<std::byte> HiddenWindow::send_and_capture(unsigned message, std::uintptr_t wparam,
                                                      const void* lparam) const
{
    captured.clear();
    SendMessageW(static_cast<HWND>(_window), message, wparam, reinterpret_cast<LPARAM>(lparam));
    return captured;
}

} // namespace vx::test::win32
