#include "comm/linker_usb.h"
#include "comm/meter_locked_backend.h"
#include "platform/meter_lock.h"
#include "sim/simulated_instrument.h"
#include "tests/platform/private_runtime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using vx::comm::CommunicationError;
using vx::comm::LinkerUSB;
using vx::comm::meter_in_use_holder;
using vx::comm::with_meter_lock;
using vx::platform::MeterLock;

// Both sides live in this process here, so the holder is this program, as the kernel names it.
std::string this_process()
{
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    return name + " (process " + std::to_string(::getpid()) + ")";
}

class MeterLockedBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        meter = vx::sim::family4_with_records(0);
        meter->set_report_delay(std::chrono::microseconds{0});
    }

    // Every side of a test shares a lock name of the test's own, apart from the real meter lock.
    std::shared_ptr<vx::comm::HidBackend> backend() { return with_meter_lock(meter->backend(), lock_name); }

    // The holder named by a failed open, or "(opened)" when it did not fail.
    static std::string refusal(LinkerUSB& link)
    {
        try {
            link.open();
        } catch (const CommunicationError& failure) {
            return meter_in_use_holder(failure).value_or("(another failure)");
        }
        return "(opened)";
    }

    std::string lock_name = "vx-locked-backend-test-" + std::to_string(std::random_device{}());
    std::shared_ptr<vx::sim::SimulatedInstrument> meter;
};

TEST_F(MeterLockedBackendTest, theSecondProgramCannotOpenTheMeterUntilTheFirstClosesIt)
{
    LinkerUSB window(backend());
    LinkerUSB cli(backend());
    window.open();
    EXPECT_NO_THROW(window.exchange(vx::protocol::key_info_command(), 26, 1000, 0x20));

    EXPECT_EQ(refusal(cli), this_process());
    EXPECT_FALSE(cli.connected());
    EXPECT_EQ(meter->open_handles(), 1);

    window.close();
    EXPECT_EQ(refusal(cli), "(opened)");
    EXPECT_EQ(refusal(window), this_process());
}

TEST_F(MeterLockedBackendTest, aFailedOpenAndAFailedCloseLeaveTheMeterFree)
{
    LinkerUSB first(backend());
    LinkerUSB second(backend());
    meter->inject(vx::sim::Fault::nonblocking_failure().on_call(1));
    EXPECT_THROW(first.open(), CommunicationError);
    EXPECT_EQ(refusal(second), "(opened)");

    meter->inject(vx::sim::Fault::close_failure().on_call(1));
    second.close(); // logged, and the handle is gone all the same
    EXPECT_EQ(refusal(first), "(opened)");
}

// A HID handle that looks, as it goes, at whether another program could take the meter.
class WatchedDevice : public vx::comm::HidDevice {
public:
    WatchedDevice(std::unique_ptr<vx::comm::HidDevice> inner, std::string lock_name,
                  std::optional<MeterLock::State>& seen)
        : _inner(std::move(inner)), _lock_name(std::move(lock_name)), _seen(seen)
    {
    }
    ~WatchedDevice() override { _seen = MeterLock(_lock_name).state(); }
    void set_nonblocking(bool nonblocking) override { _inner->set_nonblocking(nonblocking); }
    int read(std::span<std::uint8_t> buffer, int timeout_ms) override { return _inner->read(buffer, timeout_ms); }
    int write(std::span<const std::uint8_t> report) override { return _inner->write(report); }
    void close() override { _inner->close(); }
    std::string last_error() const override { return _inner->last_error(); }

private:
    std::unique_ptr<vx::comm::HidDevice> _inner;
    std::string _lock_name;
    std::optional<MeterLock::State>& _seen;
};

class WatchedBackend : public vx::comm::HidBackend {
public:
    WatchedBackend(std::shared_ptr<vx::comm::HidBackend> inner, std::string lock_name,
                   std::optional<MeterLock::State>& seen)
        : _inner(std::move(inner)), _lock_name(std::move(lock_name)), _seen(seen)
    {
    }
    std::vector<std::string> enumerate(std::uint16_t vid, std::uint16_t pid) override
    {
        return _inner->enumerate(vid, pid);
    }
    std::unique_ptr<vx::comm::HidDevice> open(const std::string& path) override
    {
        return std::make_unique<WatchedDevice>(_inner->open(path), _lock_name, _seen);
    }

private:
    std::shared_ptr<vx::comm::HidBackend> _inner;
    std::string _lock_name;
    std::optional<MeterLock::State>& _seen;
};

TEST_F(MeterLockedBackendTest, aHandleDroppedWithoutCloseIsGoneBeforeTheMeterIsFree)
{
    std::optional<MeterLock::State> seen_as_the_handle_went;
    const auto locked =
        with_meter_lock(std::make_shared<WatchedBackend>(meter->backend(), lock_name, seen_as_the_handle_went), lock_name);
    auto handle = locked->open(locked->enumerate(LinkerUSB::VID, LinkerUSB::PID).front());
    handle.reset(); // as when a failure unwinds past an open handle
    EXPECT_EQ(seen_as_the_handle_went, MeterLock::State::held_elsewhere);
    EXPECT_EQ(MeterLock(lock_name).state(), MeterLock::State::acquired);
}

TEST_F(MeterLockedBackendTest, lookingForTheMeterNeedsNoLock)
{
    LinkerUSB window(backend());
    LinkerUSB cli(backend());
    window.open();
    EXPECT_TRUE(cli.device_present());
}

} // namespace

namespace {

TEST_F(MeterLockedBackendTest, aMeterLockThatCannotBeTakenKeepsTheMeterClosedAndSaysWhy)
{
    const vx::test::PrivateRuntime runtime;
    const auto lock_file = runtime.path() / (lock_name + ".lock");
    ASSERT_EQ(::mkfifo(lock_file.c_str(), 0600), 0);
    LinkerUSB cli(backend());
    EXPECT_EQ(refusal(cli),
              "the meter lock cannot be made sure of: " + lock_file.string() + ": it is not a lock file of this user");
    EXPECT_EQ(meter->open_handles(), 0);
    EXPECT_EQ(meter->requests(), 0);
}

} // namespace
