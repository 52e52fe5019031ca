#include "platform/win32_calls.h"

#include "platform/device_broadcast.h"

#include <cstring>

// Our own declarations of the Win32 functions used (user32 and kernel32).
extern "C" {
__declspec(dllimport) void* __stdcall RegisterDeviceNotificationW(void* recipient, void* filter, unsigned long flags);
__declspec(dllimport) int __stdcall UnregisterDeviceNotification(void* notification);
__declspec(dllimport) void* __stdcall CreateMutexW(void* attributes, int initial_owner, const wchar_t* name);
__declspec(dllimport) unsigned long __stdcall GetLastError();
}

namespace vx::platform::win32 {
namespace {

constexpr unsigned long ERROR_ALREADY_EXISTS = 183;
constexpr const wchar_t* INSTANCE_MUTEX_NAME = L"Terovask_Vantrollix_V1_03";

// The mutex handle lives as long as the process; Windows closes it at exit, which is what
// lets the next copy start.
void* _MUTEX = nullptr;

} // namespace

void* register_hid_interface_notification(void* window)
{
    const auto bytes = hid_interface_filter();
    alignas(8) unsigned char record[DEVICE_INTERFACE_RECORD_SIZE];
    std::memcpy(record, bytes.data(), sizeof record);
    return RegisterDeviceNotificationW(window, record, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void unregister_device_notification(void* notification)
{
    if (notification != nullptr) {
        UnregisterDeviceNotification(notification);
    }
}

bool instance_mutex_already_exists()
{
    _MUTEX = CreateMutexW(nullptr, 0, INSTANCE_MUTEX_NAME);
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace vx::platform::win32
