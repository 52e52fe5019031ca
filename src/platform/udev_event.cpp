#include "platform/udev_event.h"

#include <charconv>
#include <vector>

namespace vx::platform {
namespace {

std::optional<std::uint32_t> parse_hex(std::string_view text, std::size_t max_digits)
{
    if (text.empty() || text.size() > max_digits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// "0003:2047:0301.0005" -> ids; the kernel prints each field as at least four hex digits.
std::optional<HidIds> hid_ids_from_device_name(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || !parse_hex(name.substr(dot + 1), 8)) {
        return std::nullopt;
    }
    const auto fields = split(name.substr(0, dot), ':');
    if (fields.size() != 3 || fields[0].size() < 4 || fields[1].size() < 4 || fields[2].size() < 4) {
        return std::nullopt;
    }
    const auto bus = parse_hex(fields[0], 8);
    const auto vendor = parse_hex(fields[1], 8);
    const auto product = parse_hex(fields[2], 8);
    if (!bus || !vendor || !product) {
        return std::nullopt;
    }
    return HidIds{*vendor, *product};
}

} // namespace

std::optional<HidIds> hid_ids_from_devpath(std::string_view devpath)
{
    // The HID device is the component right above "hidraw/hidrawN".
    const auto parts = split(devpath, '/');
    for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
        if (parts[i + 1] == "hidraw" && parts[i + 2].starts_with("hidraw")) {
            return hid_ids_from_device_name(parts[i]);
        }
    }
    return std::nullopt;
}

std::optional<HidIds> hid_ids_from_property(std::string_view hid_id)
{
    const auto fields = split(hid_id, ':');
    if (fields.size() != 3 || !parse_hex(fields[0], 8)) {
        return std::nullopt;
    }
    const auto vendor = parse_hex(fields[1], 8);
    const auto product = parse_hex(fields[2], 8);
    if (!vendor || !product) {
        return std::nullopt;
    }
    return HidIds{*vendor, *product};
}

std::optional<HotplugEvent> classify_udev_event(std::string_view action, const std::optional<HidIds>& ids,
                                                std::uint16_t vendor_id, std::uint16_t product_id)
{
    if (!ids || *ids != HidIds{vendor_id, product_id}) {
        return std::nullopt;
    }
    if (action == "add") {
        return HotplugEvent::arrival;
    }
    if (action == "remove") {
        return HotplugEvent::removal;
    }
    return std::nullopt;
}

} // namespace vx::platform
