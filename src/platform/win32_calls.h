#pragma once
// The few Win32 calls the program makes, behind plain C++ signatures. No Windows or Qt header
// is needed to use them, so this part also builds with a cross compiler on its own.
// Compiled on Windows only.

namespace vx::platform::win32 {

// Asks Windows to send WM_DEVICECHANGE to `window` (an HWND) for interfaces of the HID
// class. Returns the notification handle, or nullptr when Windows refuses.
void* register_hid_interface_notification(void* window);

// Withdraws a registration made above; the outcome is of no interest.
void unregister_device_notification(void* notification);

// Creates the program's named mutex (held until the process ends) and answers whether
// another copy had created it first. A failed creation counts as no other copy.
bool instance_mutex_already_exists();

} // namespace vx::platform::win32
