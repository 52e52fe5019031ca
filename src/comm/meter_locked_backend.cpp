#include "comm/meter_locked_backend.h"

#include "platform/meter_lock.h"

#include <exception>

namespace vx::comm {
namespace {

using platform::MeterLock;

class LockedDevice : public HidDevice {
public:
    LockedDevice(std::unique_ptr<HidDevice> inner, std::unique_ptr<MeterLock> lock)
        : _lock(std::move(lock)), _inner(std::move(inner))
    {
    }

    void set_nonblocking(bool nonblocking) override { _inner->set_nonblocking(nonblocking); }
    int read(std::span<std::uint8_t> buffer, int timeout_ms) override { return _inner->read(buffer, timeout_ms); }
    int write(std::span<const std::uint8_t> report) override { return _inner->write(report); }
    std::string last_error() const override { return _inner->last_error(); }
    void close() override
    {
        struct Release {
            std::unique_ptr<MeterLock>& lock;
            ~Release() { lock.reset(); } // also when the handle's close fails: it is gone all the same
        } release{_lock};
        _inner->close();
    }

private:
    // Members go in reverse order: the lock, declared first, is released only after the handle.
    std::unique_ptr<MeterLock> _lock;
    std::unique_ptr<HidDevice> _inner;
};

class MeterLockedBackend : public HidBackend {
public:
    MeterLockedBackend(std::shared_ptr<HidBackend> inner, std::string lock_name)
        : _inner(std::move(inner)), _lock_name(lock_name.empty() ? platform::METER_LOCK_NAME : std::move(lock_name))
    {
    }

    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) override
    {
        return _inner->enumerate(vid, pid); // looking does not disturb a meter in use
    }

    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        auto lock = std::make_unique<MeterLock>(_lock_name);
        if (lock->state() == MeterLock::State::unavailable) {
            throw MeterInUse(lock->problem()); // fails closed: someone may be using the meter
        }
        if (!lock->may_use_meter()) {
            throw MeterInUse(lock->holder());
        }
        return std::make_unique<LockedDevice>(_inner->open(path), std::move(lock));
    }

private:
    std::shared_ptr<HidBackend> _inner;
    std::string _lock_name;
};

} // namespace

MeterInUse::MeterInUse(std::string holder)
    : HidFailure(holder.empty() ? "the meter is in use by another program" : "the meter is in use by " + holder),
      _holder(std::move(holder))
{
}

std::shared_ptr<HidBackend> with_meter_lock(std::shared_ptr<HidBackend> inner, std::string lock_name)
{
    return std::make_shared<MeterLockedBackend>(std::move(inner), std::move(lock_name));
}

std::optional<std::string> meter_in_use_holder(const std::exception& failure)
{
    if (const auto* found = dynamic_cast<const MeterInUse*>(&failure)) {
        return found->holder();
    }
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& cause) {
        return meter_in_use_holder(cause);
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace vx::comm
