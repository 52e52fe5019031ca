// One LinkerUSB shared by a GUI-like thread, which reconnects and queries, and a worker thread,
// which downloads records: the lock must keep every exchange whole, and a close that races a
// download may only end it with the transport's own "closed" failure.
#include "records/family_profiles.h"
#include "comm/linker_usb.h"
#include "core/spectral_device.h"
#include "failure_chain.h"
#include "sim/simulated_instrument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace vx;
using namespace vx::comm;
using namespace std::chrono_literals;
using ::testing::IsEmpty;

namespace {

constexpr int FAMILY = 4;
constexpr int RECORDS = 12;
constexpr int RECONNECTS = 40;

// A close between two exchanges of a download leaves the worker's next exchange without a
// handle; that is the one failure a racing close may cause. It reaches the worker as the
// transport's failure, or wrapped by the device's name stage.
bool is_failure_of_a_racing_close(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CommunicationError& e) {
        return std::string(e.what()) == "HID input drain failed";
    } catch (const core::RecordNameError& e) {
        return is_failure_of_a_racing_close(cause_of(e));
    } catch (...) {
        return false;
    }
}

std::string describe(const std::exception_ptr& failure)
{
    std::string text;
    for (const auto& message : test::messages_of(failure))
        text += (text.empty() ? "" : " <- ") + message;
    return text;
}

struct WorkerOutcome {
    int downloads = 0;
    int interrupted = 0;
    std::vector<std::string> unexpected;
};

// What a background read does: units, mode, count, then records with names.
void download_until(std::atomic<bool>& stop, core::SpectralDevice& device, WorkerOutcome& outcome)
{
    while (!stop.load()) {
        try {
            device.units();
            device.mode(*vx::records::find_family(FAMILY)->mode_cell);
            const auto count = device.count();
            const auto download = device.records(vx::records::find_family(FAMILY)->memory, count);
            if (download.records.size() != RECORDS || download.names.size() != RECORDS)
                outcome.unexpected.push_back("download of " + std::to_string(download.records.size()) + " records");
            ++outcome.downloads;
        } catch (...) {
            const auto failure = std::current_exception();
            if (is_failure_of_a_racing_close(failure))
                ++outcome.interrupted;
            else
                outcome.unexpected.push_back(describe(failure));
        }
    }
}

TEST(SharedLinkThreads, ReconnectsAndQueriesRacingADownloadNeverInterleaveExchanges)
{
    auto meter = sim::family4_with_records(RECORDS);
    meter->set_report_delay(50us);
    LinkerUSB link(meter->backend());
    core::SpectralDevice device(link);
    link.open();

    const auto units = device.units();
    std::atomic<bool> stop{false};
    WorkerOutcome outcome;
    std::thread worker([&] { download_until(stop, device, outcome); });

    const auto identity = meter->identity();
    int gui_failures = 0;
    for (int cycle = 0; cycle < RECONNECTS; ++cycle) {
        link.close();
        EXPECT_FALSE(link.connected());
        EXPECT_TRUE(link.device_present());
        if (cycle % 2 == 1)
            std::this_thread::sleep_for(1ms); // the worker runs into the closed link
        link.open();
        EXPECT_TRUE(link.connected());
        try {
            // Nothing else closes the link, so the GUI's own queries must always succeed.
            EXPECT_EQ(device.identity().serial_number, identity.serial_number);
            EXPECT_EQ(device.units(), units);
        } catch (...) {
            ++gui_failures;
            ADD_FAILURE() << "GUI query failed: " << describe(std::current_exception());
        }
        std::this_thread::sleep_for(2ms);
    }
    stop.store(true);
    worker.join();

    EXPECT_EQ(gui_failures, 0);
    EXPECT_THAT(outcome.unexpected, IsEmpty());
    EXPECT_GT(outcome.interrupted, 0) << "the close never raced the download";

    // Undisturbed, the shared link still delivers a whole download.
    const auto download = device.records(vx::records::find_family(FAMILY)->memory, RECORDS);
    const auto stored = meter->records();
    ASSERT_EQ(download.records.size(), stored.size());
    for (std::size_t k = 0; k < stored.size(); ++k)
        EXPECT_TRUE(std::equal(stored[k].bytes.begin(), stored[k].bytes.end(), download.records[k].begin())) << k;

    // Each request arrived whole, after the previous reply had been taken in full.
    EXPECT_TRUE(meter->exchanges_never_overlapped());
    const auto log = meter->frame_log();
    ASSERT_FALSE(log.empty());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_NE(log[i].kind, sim::RequestKind::Other) << "frame " << i << " was torn or unknown";
        EXPECT_EQ(log[i].unread_reports, 0U) << "frame " << i << " overlapped an earlier exchange";
    }
    std::printf("[ figures  ] %d downloads completed, %d attempts refused by a closed link, %zu frames\n",
                outcome.downloads, outcome.interrupted, log.size());
}

} // namespace
