#include "platform/device_broadcast.h"

#include <cstdio>
#include <cstring>

namespace vx::platform {
namespace {

// A device path is a few hundred characters at most; this only bounds a corrupt size field.
constexpr std::uint32_t MAX_RECORD_SIZE = 64 * 1024;

std::uint32_t read_u32le(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void put_u32le(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void put_u16le(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

const char* event_name(HotplugEvent event)
{
    return event == HotplugEvent::arrival ? "arrival" : "removal";
}

NativeMessage read_native_message(const void* msg)
{
    NativeMessage message;
    if (msg != nullptr) {
        std::memcpy(&message, msg, sizeof message);
    }
    return message;
}

std::string device_token(std::uint16_t vendor_id, std::uint16_t product_id)
{
    char token[32];
    std::snprintf(token, sizeof token, "vid_%04x&pid_%04x", static_cast<unsigned>(vendor_id),
                  static_cast<unsigned>(product_id));
    return token;
}

std::array<std::uint8_t, DEVICE_INTERFACE_RECORD_SIZE> hid_interface_filter()
{
    std::array<std::uint8_t, DEVICE_INTERFACE_RECORD_SIZE> record{};
    put_u32le(&record[0], DEVICE_INTERFACE_RECORD_SIZE);
    put_u32le(&record[4], DBT_DEVTYP_DEVICEINTERFACE);
    put_u32le(&record[12], HID_INTERFACE_CLASS.data1);
    put_u16le(&record[16], HID_INTERFACE_CLASS.data2);
    put_u16le(&record[18], HID_INTERFACE_CLASS.data3);
    std::memcpy(&record[20], HID_INTERFACE_CLASS.data4.data(), HID_INTERFACE_CLASS.data4.size());
    return record; // reserved, path and fill stay 0
}

std::string read_device_path(const void* record)
{
    if (record == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(record);
    // Size and type come first: a broadcast of another device type may be shorter than 28 bytes.
    const auto size = read_u32le(bytes);
    if (size < 8 || read_u32le(bytes + 4) != DBT_DEVTYP_DEVICEINTERFACE || size < DEVICE_PATH_OFFSET + 2
        || size > MAX_RECORD_SIZE) {
        return {};
    }
    std::string path;
    for (std::size_t offset = DEVICE_PATH_OFFSET; offset + 2 <= size; offset += 2) {
        char32_t unit = static_cast<char32_t>(bytes[offset] | bytes[offset + 1] << 8);
        if (unit == 0) {
            break;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && offset + 4 <= size) {
            const char32_t low = static_cast<char32_t>(bytes[offset + 2] | bytes[offset + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                offset += 2;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD; // an unpaired surrogate cannot be part of a path we look for
        }
        if (unit >= 'A' && unit <= 'Z') {
            unit += 'a' - 'A';
        }
        append_utf8(path, unit);
    }
    return path;
}

std::optional<HotplugEvent> classify_device_change(unsigned message, std::uintptr_t wparam, std::string_view path,
                                                   std::string_view token)
{
    if (message != WM_DEVICECHANGE || token.empty() || path.find(token) == std::string_view::npos) {
        return std::nullopt;
    }
    if (wparam == DBT_DEVICEARRIVAL) {
        return HotplugEvent::arrival;
    }
    if (wparam == DBT_DEVICEREMOVECOMPLETE) {
        return HotplugEvent::removal;
    }
    return std::nullopt;
}

} // namespace vx::platform
