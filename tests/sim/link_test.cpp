// Interfaces, timing, the frame log and sharing between threads.
#include "raw_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vx::sim {
namespace {

using protocol::Bytes;
using test_support::RawLink;
using test_support::fast;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const Bytes KEY_INFO{0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6B};
const Bytes COUNT{0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3};

TEST(SimulatedInstrumentLink, onlyTheLastOfSeveralInterfacesAnswers)
{
    // The meter offers three paths, and RawLink without an index opens the last. Index 0 opens a
    // handle that takes the request but gets no report within 20 ms.
    auto meter = fast(family3_with_records(1));
    meter->set_interface_count(3);
    const auto paths = meter->backend()->enumerate(0x2047, 0x0301);
    ASSERT_EQ(paths.size(), 3u);
    for (const std::string& path : paths)
        EXPECT_NE(path.find("vid_2047&pid_0301"), std::string::npos);

    RawLink first(meter, 0);
    EXPECT_TRUE(first.exchange(KEY_INFO, 20).empty());
    RawLink last(meter);
    EXPECT_EQ(last.exchange(KEY_INFO).size(), 26u);
    // Only opened paths are recorded, in order; enumerating adds nothing, so paths[1] is absent.
    EXPECT_EQ(meter->opened_paths(), (std::vector<std::string>{paths[0], paths[2]}));
}

TEST(SimulatedInstrumentLink, readsHonourTheReportDelayAndTheirTimeOut)
{
    // Not wrapped in fast(), since that would set the delay under test to zero.
    auto meter = family1_with_records(2);
    meter->set_report_delay(milliseconds{40});
    RawLink link(meter);

    const auto start = Clock::now();
    EXPECT_TRUE(link.next_report(0).empty()); // nothing queued: no wait
    // The bound lies below the 40 ms delay, so a read that sat out the delay with nothing queued
    // would fail here.
    EXPECT_LT(Clock::now() - start, milliseconds{20});

    link.send(COUNT);
    EXPECT_TRUE(link.next_report(0).empty()); // the report is not there yet
    const auto waited_from = Clock::now();
    EXPECT_TRUE(link.next_report(10).empty());
    EXPECT_GE(Clock::now() - waited_from, milliseconds{10});
    EXPECT_EQ(link.next_report(1000).size(), 64u);
    // The start was taken before the request was sent, so the full delay must have passed by now
    // however slowly the machine runs.
    EXPECT_GE(Clock::now() - start, milliseconds{40});
}

TEST(SimulatedInstrumentLink, theFrameLogShowsARequestSentBeforeTheLastReplyWasRead)
{
    auto meter = fast(family1_with_records(1));
    RawLink link(meter);
    // exchange() reads until the link is quiet, so nothing is left unread when the next request
    // goes out.
    link.exchange(KEY_INFO);
    link.exchange(COUNT);
    EXPECT_TRUE(meter->exchanges_never_overlapped());

    link.send(KEY_INFO);
    link.send(COUNT); // the key-information reply is still unread
    const auto log = meter->frame_log();
    ASSERT_EQ(log.size(), 4u);
    // Entry 3 is the last COUNT, logged with the one key-information report still waiting.
    EXPECT_EQ(log[3].unread_reports, 1u);
    EXPECT_FALSE(meter->exchanges_never_overlapped());
    EXPECT_EQ(meter->received_frames().back(), COUNT);
    // Each 8-byte frame fits in one report, hence four reports for four requests.
    EXPECT_EQ(meter->written_reports().size(), 4u);
}

TEST(SimulatedInstrumentLink, aReaderWaitingWithoutEndWakesWhenTheMeterIsUnplugged)
{
    auto meter = fast(family1_with_records(1));
    RawLink link(meter);
    std::thread unplugger([&] {
        // The pause gives the main thread time to block in read(). A time-out of -1 has no end, so
        // if unplugging failed to wake the reader, the test would hang instead of failing.
        std::this_thread::sleep_for(milliseconds{20});
        meter->set_present(false);
    });
    Bytes buffer(64);
    EXPECT_EQ(link.device().read(buffer, -1), -1);
    unplugger.join();
}

// One thread exchanges while another reconfigures and observes the meter.
TEST(SimulatedInstrumentLink, isSafeToReconfigureWhileAnotherThreadExchanges)
{
    auto meter = family4_with_records(4);
    meter->set_report_delay(std::chrono::microseconds{50});
    std::atomic<bool> done{false};
    std::thread host([&] {
        RawLink link(meter);
        for (int i = 0; i < 200; ++i) {
            link.send(i % 2 ? KEY_INFO : COUNT);
            // Replies of 12 and 26 bytes each fit in one report, so a single read empties the
            // queue before the next request. The final overlap check depends on that.
            const Bytes report = link.next_report(1000);
            EXPECT_EQ(report.size(), 64u);
        }
        done = true;
    });
    int changes = 0;
    while (!done) {
        meter->set_mode(static_cast<std::uint16_t>(changes % 2));
        meter->add_record(sample_record(4, 0, changes));
        meter->set_identity(family_identity(4));
        (void)meter->frame_log();
        (void)meter->queued_reports();
        ++changes;
        std::this_thread::yield();
    }
    // Joining first makes sure that all 200 requests are in before they are counted.
    host.join();
    EXPECT_EQ(meter->requests(), 200);
    EXPECT_TRUE(meter->exchanges_never_overlapped());
}

} // namespace
} // namespace vx::sim
