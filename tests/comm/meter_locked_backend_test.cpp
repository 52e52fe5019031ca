#include "comm/linker_usb.h"
#include "comm/meter_locked_backend.h"
#include "sim/simulated_instrument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

using vx::comm::CommunicationError;
using vx::comm::LinkerUSB;
using vx::comm::meter_in_use_holder;
using vx::comm::with_meter_lock;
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

TEST_F(MeterLockedBackendTest, lookingForTheMeterNeedsNoLock)
{
    LinkerUSB window(backend());
    LinkerUSB cli(backend());
    window.open();
    EXPECT_TRUE(cli.device_present());
}

} // namespace
