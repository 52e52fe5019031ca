// The production HID seam over hidapi (hidraw flavour on Linux).
#include "comm/hid_backend.h"

#include <hidapi.h>

#include <QString>

#include <algorithm>
#include <array>
#include <mutex>

namespace vx::comm {
namespace {

// The instrument's reports: report id plus 63 bytes.
constexpr std::size_t REPORT_SIZE = 64;

std::string to_utf8(const wchar_t* text)
{
    if (!text)
        return {};
    return QString::fromWCharArray(text).toStdString();
}

std::string library_error(hid_device* device)
{
    std::string text = to_utf8(hid_error(device));
    return text.empty() ? std::string("unknown HID library failure") : text;
}

// hidapi keeps global state; initialise it once, before any handle is opened from any thread.
void ensure_initialised()
{
    static const bool initialised = [] { return hid_init() == 0; }();
    if (!initialised)
        throw HidFailure("HID library initialisation failed: " + library_error(nullptr));
}

// hid_enumerate returns null both when nothing matches and when it fails; only its error text
// tells them apart.
bool means_no_devices(const std::string& text)
{
    return text.empty() || text == "Success" || text.starts_with("No HID devices");
}

class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* handle) : _handle(handle) {}
    ~HidapiDevice() override { release(); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    void set_nonblocking(bool nonblocking) override
    {
        if (!_handle)
            throw HidFailure("HID handle is closed");
        if (hid_set_nonblocking(_handle, nonblocking ? 1 : 0) != 0)
            throw HidFailure(library_error(_handle));
    }

    int read(std::span<std::uint8_t> buffer, int timeout_ms) override
    {
        if (!_handle)
            return -1;
        // hid_read_timeout: 0 on time-out, -1 on failure.
        return hid_read_timeout(_handle, buffer.data(), buffer.size(), timeout_ms);
    }

    int write(std::span<const std::uint8_t> report) override
    {
        if (!_handle)
            return -1;
        if (report.size() >= REPORT_SIZE)
            return hid_write(_handle, report.data(), report.size());
        // Never a short report: Windows pads short writes and reports the padded length.
        std::array<std::uint8_t, REPORT_SIZE> padded{};
        std::copy(report.begin(), report.end(), padded.begin());
        return hid_write(_handle, padded.data(), padded.size());
    }

    void close() override { release(); }

    std::string last_error() const override
    {
        if (!_handle)
            return "HID handle is closed";
        return library_error(_handle);
    }

private:
    void release() noexcept
    {
        if (_handle) {
            hid_close(_handle); // hidapi reports no failure for a close
            _handle = nullptr;
        }
    }

    hid_device* _handle;
};

class HidapiBackend final : public HidBackend {
public:
    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) override
    {
        ensure_initialised();
        std::unique_ptr<hid_device_info, decltype(&hid_free_enumeration)> list(hid_enumerate(vid, pid),
                                                                               &hid_free_enumeration);
        if (!list) {
            const std::string text = to_utf8(hid_error(nullptr));
            if (means_no_devices(text))
                return {};
            throw HidFailure(text);
        }
        std::vector<std::string> paths;
        for (const hid_device_info* info = list.get(); info; info = info->next) {
            if (info->path)
                paths.emplace_back(info->path);
        }
        return paths;
    }

    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        ensure_initialised();
        hid_device* handle = hid_open_path(path.c_str());
        if (!handle)
            throw HidFailure(library_error(nullptr));
        return std::make_unique<HidapiDevice>(handle);
    }
};

} // namespace

std::shared_ptr<HidBackend> make_hidapi_backend()
{
    return std::make_shared<HidapiBackend>();
}

} // namespace vx::comm
