#pragma once
// Builds WM_DEVICECHANGE broadcast records byte by byte, as Windows lays them out.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vx::test {

inline void put_u32le(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// An interface broadcast (type 5 unless told otherwise) carrying `path` zero-terminated at 28.
inline std::vector<std::uint8_t> interface_broadcast(std::u16string_view path, std::uint32_t device_type = 5)
{
    std::vector<std::uint8_t> bytes(28 + 2 * (path.size() + 1), 0);
    put_u32le(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    put_u32le(bytes, 4, device_type);
    for (std::size_t i = 0; i < path.size(); ++i) {
        bytes[28 + 2 * i] = static_cast<std::uint8_t>(path[i]);
        bytes[28 + 2 * i + 1] = static_cast<std::uint8_t>(path[i] >> 8);
    }
    return bytes;
}

inline constexpr std::u16string_view METER_PATH =
    u"\\\\?\\HID#VID_2047&PID_0301&MI_00#7&1A2B3C4D&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
inline constexpr std::u16string_view OTHER_PATH =
    u"\\\\?\\HID#VID_046D&PID_C52B&MI_00#7&2F1E0D0C&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

} // namespace vx::test
