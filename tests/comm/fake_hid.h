#pragma once
// A scripted HID backend for transport tests: queued input reports, recorded output reports,
// replies released by writes, and switches that make each library call fail.
// Single-threaded use only.
#include "comm/hid_backend.h"
#include "protocol/bytes.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vx::comm::test {

using protocol::Bytes;
using protocol::ByteView;

// One input report as the library hands it out; `delay` is how long the read takes to return it.
struct InputReport {
    Bytes bytes;
    std::chrono::milliseconds delay{0};
};

// A valid 64-byte input report carrying `payload` (at most 62 bytes).
inline Bytes report(ByteView payload)
{
    Bytes out(64, 0);
    out[0] = 63;
    out[1] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), out.begin() + 2);
    return out;
}

// `stream` cut into valid reports of at most `chunk` payload bytes.
inline std::vector<InputReport> reports_of(ByteView stream, std::size_t chunk = 62)
{
    std::vector<InputReport> out;
    for (std::size_t offset = 0; offset < stream.size(); offset += chunk)
        out.push_back({report(stream.subspan(offset, std::min(chunk, stream.size() - offset)))});
    return out;
}

struct FakeHid {
    // Enumeration and open.
    std::vector<std::string> paths{"/dev/hidraw-meter"};
    bool enumerate_fails = false;
    bool open_fails = false;
    bool nonblocking_fails = false;
    bool close_fails = false;
    // Transfers.
    bool read_fails = false;
    std::optional<int> write_result; // overrides the byte count a write reports
    std::deque<InputReport> input;   // reports waiting in the host's queue
    std::deque<std::vector<InputReport>> replies; // each write releases the next batch into `input`
    // When set, answers each written report; its reports are queued before any scripted batch.
    std::function<std::vector<InputReport>(ByteView report)> respond;
    // A read that would wait on an empty queue fails at once instead, so a silent device ends an
    // exchange without real waiting (the fuzz targets).
    bool dry_read_fails = false;
    std::vector<Bytes> output;       // every report written, in order
    // What happened.
    std::vector<std::string> opened_paths;
    std::optional<bool> nonblocking;
    int closes = 0;
    int reads = 0;
    std::vector<int> read_waits; // the time-out of every read, in order

    void reply_with(std::vector<InputReport> batch) { replies.push_back(std::move(batch)); }
    void reply_with(ByteView stream) { replies.push_back(reports_of(stream)); }
};

class FakeHidDevice final : public HidDevice {
public:
    explicit FakeHidDevice(std::shared_ptr<FakeHid> hid) : _hid(std::move(hid)) {}

    void set_nonblocking(bool nonblocking) override
    {
        if (_hid->nonblocking_fails)
            throw HidFailure("fake: nonblocking refused");
        _hid->nonblocking = nonblocking;
    }

    int read(std::span<std::uint8_t> buffer, int timeout_ms) override
    {
        ++_hid->reads;
        _hid->read_waits.push_back(timeout_ms);
        if (_hid->read_fails)
            return -1;
        if (_hid->input.empty()) {
            if (timeout_ms > 0 && _hid->dry_read_fails)
                return -1;
            // A short nap instead of the full wait keeps time-out tests quick but not spinning.
            if (timeout_ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        }
        InputReport next = std::move(_hid->input.front());
        _hid->input.pop_front();
        std::this_thread::sleep_for(next.delay);
        const auto count = std::min(buffer.size(), next.bytes.size());
        std::copy_n(next.bytes.begin(), count, buffer.begin());
        return static_cast<int>(count);
    }

    int write(std::span<const std::uint8_t> report) override
    {
        _hid->output.emplace_back(report.begin(), report.end());
        if (_hid->respond) {
            for (auto& r : _hid->respond(report))
                _hid->input.push_back(std::move(r));
        }
        if (!_hid->replies.empty()) {
            for (auto& r : _hid->replies.front())
                _hid->input.push_back(std::move(r));
            _hid->replies.pop_front();
        }
        return _hid->write_result.value_or(static_cast<int>(report.size()));
    }

    void close() override
    {
        ++_hid->closes;
        if (_hid->close_fails)
            throw HidFailure("fake: handle busy");
    }

    std::string last_error() const override { return "fake: device gone"; }

private:
    std::shared_ptr<FakeHid> _hid;
};

class FakeHidBackend final : public HidBackend {
public:
    std::shared_ptr<FakeHid> hid = std::make_shared<FakeHid>();

    std::vector<std::string> enumerate(std::uint16_t, std::uint16_t) override
    {
        if (hid->enumerate_fails)
            throw HidFailure("fake: enumeration broken");
        return hid->paths;
    }

    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        if (hid->open_fails)
            throw HidFailure("fake: access denied");
        hid->opened_paths.push_back(path);
        return std::make_unique<FakeHidDevice>(hid);
    }
};

} // namespace vx::comm::test
