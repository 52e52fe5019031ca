#pragma once
// Reading Windows device-change messages without any Windows or Qt header, so the same
// code can be exercised with synthetic messages on every platform.
//
// The broadcast record is DEV_BROADCAST_DEVICEINTERFACE_W as Windows lays it out: little-endian,
//   0 size (u32), 4 device type (u32), 8 reserved (u32), 12 class GUID (16 bytes),
//   28 device path: zero-terminated UTF-16, running past the fixed 32 bytes in a broadcast.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::platform {

inline constexpr unsigned WM_DEVICECHANGE = 0x0219;
inline constexpr std::uintptr_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uintptr_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;
inline constexpr std::uint32_t DEVICE_NOTIFY_WINDOW_HANDLE = 0;

inline constexpr std::uint16_t INSTRUMENT_VENDOR_ID = 0x2047;
inline constexpr std::uint16_t INSTRUMENT_PRODUCT_ID = 0x0301;

inline constexpr std::size_t DEVICE_INTERFACE_RECORD_SIZE = 32;
inline constexpr std::size_t DEVICE_PATH_OFFSET = 28;

// The Windows HID interface class {4D1E55B2-F16F-11CF-88CB-001111000030}.
struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;
};
inline constexpr Guid HID_INTERFACE_CLASS{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

enum class HotplugEvent { arrival, removal };
const char* event_name(HotplugEvent event); // "arrival" or "removal"

// The prefix of a Windows MSG that matters here; same layout as MSG on 32 and 64 bits.
struct NativeMessage {
    void* window = nullptr;
    unsigned message = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
};

// Copies the leading fields out of the MSG that `msg` points to.
NativeMessage read_native_message(const void* msg);

// "vid_2047&pid_0301": what an interface's lower-cased device path contains for our meter.
std::string device_token(std::uint16_t vendor_id = INSTRUMENT_VENDOR_ID,
                         std::uint16_t product_id = INSTRUMENT_PRODUCT_ID);

// The registration filter: a HID-class interface record with an empty path, 32 bytes.
std::array<std::uint8_t, DEVICE_INTERFACE_RECORD_SIZE> hid_interface_filter();

// The lower-cased device path of the broadcast at `record` (UTF-8), or empty text for a null
// record, another device type, or a record too short to hold a path. The path is never read
// beyond the size the record declares.
std::string read_device_path(const void* record);

// "arrival" / "removal" for a WM_DEVICECHANGE of those two kinds whose path contains `token`.
std::optional<HotplugEvent> classify_device_change(unsigned message, std::uintptr_t wparam,
                                                   std::string_view path, std::string_view token);

} // namespace vx::platform
