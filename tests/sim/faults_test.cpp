// Each injected fault does what its name says, and only where its selector points.
#include "raw_link.h"

#include "protocol/frame.h"

#include <gtest/gtest.h>

namespace vx::sim {
namespace {

using protocol::Bytes;
using test_support::RawLink;
using test_support::fast;

// Sent as they stand, without protocol::frame(). An undisturbed reply is 8 bytes longer than the
// number in byte 4: 0x12 is 18, so 26 bytes come back, and 0x04 gives 12. The sizes expected below
// rest on this.
const Bytes KEY_INFO{0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6B};
const Bytes COUNT{0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3};

Bytes data_block(int n) // n-th block of 256 bytes, from 1
{
    // Blocks lie end to end from 0x80000000, so block 3 is at 0x80000200. The arithmetic is
    // unsigned, and n must be at least 1: 0 would wrap to 0x7FFFFF00.
    const std::uint32_t address = 0x80000000u + 256u * static_cast<std::uint32_t>(n - 1);
    // The address goes out low byte first: block 3 sends 00 02 00 80.
    return protocol::frame(Bytes{0xAB, 0x41, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                                 static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24), 0x00, 0x01});
}

bool crc_right(const Bytes& reply)
{
    // The reply must hold at least two bytes, because the subtraction is unsigned. Callers
    // therefore assert the size first, with ASSERT_EQ, which ends the test before this runs.
    const std::size_t body = reply.size() - 2;
    const std::uint16_t crc = protocol::crc16(protocol::ByteView(reply).first(body));
    // The check covers all but the last two bytes and is stored low byte first.
    return reply[body] == (crc & 0xFF) && reply[body + 1] == (crc >> 8);
}

TEST(SimulatedInstrumentFaults, badCrcHitsOnlyTheChosenBlock)
{
    auto meter = fast(family4_with_records(8));
    meter->inject(Fault::bad_crc().on_block(3));
    RawLink link(meter);
    // Blocks 1 and 2 come before the chosen one and block 4 after it, so a fault that starts early
    // or stays on shows up. The size check proves that the bad block keeps its full length.
    for (int block = 1; block <= 4; ++block) {
        const Bytes reply = link.exchange(data_block(block));
        ASSERT_EQ(reply.size(), 266u) << block;
        EXPECT_EQ(crc_right(reply), block != 3) << block;
    }
}

TEST(SimulatedInstrumentFaults, replyContentFaultsKeepTheRestOfTheFrameSound)
{
    struct Case {
        const char* name;
        Fault fault;
        std::size_t size;     // bytes that arrive
        std::uint8_t byte1;   // function byte that arrives
        bool crc;
    };
    // The third fault is aimed at data blocks while the loop asks for key information, so its
    // reply must arrive whole. The first two change a byte yet expect a matching CRC, which means
    // the check is computed over the changed bytes.
    const Case cases[] = {
        {"wrong function", Fault::wrong_function(), 26, 0x21, true},
        {"patched marker", Fault::patch_byte(6, 0x00), 26, 0x20, true},
        {"partial reply", Fault::partial_reply().on(RequestKind::DataBlock), 26, 0x20, true},
    };
    for (const Case& c : cases) {
        // A new meter for each case keeps the faults from adding up.
        auto meter = fast(family1_with_records(2));
        meter->inject(c.fault);
        RawLink link(meter);
        const Bytes reply = link.exchange(KEY_INFO);
        ASSERT_EQ(reply.size(), c.size) << c.name;
        EXPECT_EQ(reply[1], c.byte1) << c.name;
        EXPECT_EQ(crc_right(reply), c.crc) << c.name;
        if (c.fault.kind == FaultKind::PatchByte) {
            EXPECT_EQ(reply[6], 0x00);
        }
    }
    auto meter = fast(family1_with_records(2));
    // Without a selector the same fault does reach a data block: 62 of its 266 bytes arrive, which
    // is as much as one report can carry.
    meter->inject(Fault::partial_reply());
    RawLink link(meter);
    EXPECT_EQ(link.exchange(data_block(1)).size(), 62u);
}

TEST(SimulatedInstrumentFaults, noReplyToTheCountQueryOnlyAndOnlyTheSecondTimeWhenAsked)
{
    auto meter = fast(family2_with_records(5));
    // The 2 counts requests of the chosen kind only. The swallowed request is the third one sent
    // but the second COUNT, and the COUNT after it is answered again, so the fault fires once.
    meter->inject(Fault::no_reply().on(RequestKind::Count, 2));
    RawLink link(meter);
    EXPECT_EQ(link.exchange(COUNT).size(), 12u);
    EXPECT_EQ(link.exchange(KEY_INFO).size(), 26u);
    EXPECT_TRUE(link.exchange(COUNT).empty());
    EXPECT_EQ(link.exchange(COUNT).size(), 12u);
    EXPECT_EQ(meter->requests(), 4); // the swallowed request was still received
}

TEST(SimulatedInstrumentFaults, strayBytesAndInvalidReportsComeAheadOfTheReply)
{
    auto meter = fast(family1_with_records(1));
    // Injected first but seen last: stray bytes join the payload of the reply itself, while the
    // four invalid reports below travel on their own, in the order of their injection.
    meter->inject(Fault::stray_bytes({0x01, 0x02}).on(RequestKind::KeyInfo));
    meter->inject(Fault::foreign_report().on(RequestKind::KeyInfo));
    meter->inject(Fault::overlong_report().on(RequestKind::KeyInfo));
    meter->inject(Fault::short_report().on(RequestKind::KeyInfo));
    meter->inject(Fault::zero_length_reports().on(RequestKind::KeyInfo));
    RawLink link(meter);
    link.send(KEY_INFO);
    // Raw reports are needed here, because reply() would drop the first three and add nothing for
    // the zero-length one. That one is not an empty read, so it does not end the collection.
    const auto reports = link.reports();
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0][0], 0x01);            // another report id
    EXPECT_EQ(reports[1][1], 63);              // length byte over 62
    // A length byte of 20 calls for 22 bytes with the two leading ones, and only 6 are there.
    EXPECT_EQ(reports[2].size(), 6u);          // shorter than its length byte says
    EXPECT_EQ(reports[2][1], 20);
    EXPECT_EQ(Bytes(reports[3].begin(), reports[3].begin() + 2), (Bytes{63, 0}));
    EXPECT_EQ(reports[4][1], 28);              // 2 stray bytes + 26
    EXPECT_EQ(Bytes(reports[4].begin() + 2, reports[4].begin() + 5), (Bytes{0x01, 0x02, 0xAB}));
}

TEST(SimulatedInstrumentFaults, aLateReplyWaitsForTheNextReadWithoutWaiting)
{
    auto meter = fast(family1_with_records(1));
    // With no delay given, the reply is held back until one read has timed out. It already counts
    // as queued by then, and the next read gets it even with a time-out of 0.
    meter->inject(Fault::late_reply().on_request(1));
    RawLink link(meter);
    link.send(KEY_INFO);
    EXPECT_TRUE(link.next_report(50).empty());
    EXPECT_EQ(meter->queued_reports(), 1u);
    const Bytes drained = link.next_report(0);
    ASSERT_EQ(drained.size(), 64u);
    EXPECT_EQ(drained[2], 0xAB);

    // The reply comes far later than the short wait ends, so a busy machine that runs the wait
    // late still finds nothing; the long wait then gets it.
    meter->inject(Fault::late_reply(std::chrono::milliseconds{400}).on(RequestKind::Count));
    link.send(COUNT);
    EXPECT_TRUE(link.next_report(20).empty());
    // Byte 1 is the payload length, 12 for a COUNT reply. at() throws if the read timed out and
    // gave an empty report.
    EXPECT_EQ(link.next_report(5000).at(1), 12);
}

TEST(SimulatedInstrumentFaults, unplugOnTheThirdRequestKillsHandlesUntilReopenedAfterAReplug)
{
    auto meter = fast(family1_with_records(1));
    meter->inject(Fault::unplug().on_request(3));
    auto backend = meter->backend();
    RawLink link(meter);
    EXPECT_EQ(link.exchange(KEY_INFO).size(), 26u);
    EXPECT_EQ(link.exchange(KEY_INFO).size(), 26u);
    EXPECT_EQ(link.send(KEY_INFO), 64); // the write went out, the meter vanished
    // RawLink turns a negative read result into this single byte, which keeps a dead handle apart
    // from a time-out.
    EXPECT_EQ(link.next_report(10), Bytes{0xEE});
    EXPECT_EQ(link.send(KEY_INFO), -1);
    EXPECT_FALSE(meter->present());
    EXPECT_TRUE(backend->enumerate(0x2047, 0x0301).empty());
    EXPECT_THROW(backend->open(meter->interface_paths().back()), comm::HidFailure);

    meter->set_present(true);
    EXPECT_EQ(link.send(KEY_INFO), -1); // an old handle stays dead
    // The constructor enumerates and opens again, which is what brings the link back. The fault
    // was tied to the third request and does not fire on this later one.
    RawLink fresh(meter);
    EXPECT_EQ(fresh.exchange(KEY_INFO).size(), 26u);
}

TEST(SimulatedInstrumentFaults, writeAndReadFailuresHitTheirRequestOnly)
{
    auto meter = fast(family1_with_records(1));
    // The two write faults follow each other because failed writes count for the selector,
    // although requests() stays at 0. The third COUNT then passes.
    meter->inject(Fault::write_failure().on(RequestKind::Count, 1));
    meter->inject(Fault::write_zero().on(RequestKind::Count, 2));
    meter->inject(Fault::read_failure().on(RequestKind::KeyInfo, 2));
    RawLink link(meter);
    EXPECT_EQ(link.send(COUNT), -1);
    EXPECT_EQ(link.send(COUNT), 0);
    EXPECT_EQ(meter->requests(), 0); // neither request reached the meter
    EXPECT_EQ(link.exchange(COUNT).size(), 12u);

    EXPECT_EQ(link.exchange(KEY_INFO).size(), 26u);
    link.send(KEY_INFO);
    EXPECT_EQ(link.next_report(10), Bytes{0xEE});
    EXPECT_FALSE(link.device().last_error().empty());
    EXPECT_EQ(link.next_report(10).size(), 64u); // one failure, then the reply is there
}

TEST(SimulatedInstrumentFaults, libraryFaultsThrowOnTheChosenCallAndCloseStillReleases)
{
    auto meter = fast(family1_with_records(1));
    auto backend = meter->backend();
    // The path is taken from the meter and not from enumerate(), which would use up one of the
    // numbered calls. For the same reason no RawLink is built here, as its constructor enumerates
    // and opens.
    const std::string path = meter->interface_paths().back();
    meter->inject(Fault::enumeration_failure().on_call(2));
    meter->inject(Fault::open_failure().on_call(1));
    meter->inject(Fault::nonblocking_failure().on_call(1));
    // No call number is given, so the first close() already throws.
    meter->inject(Fault::close_failure());

    EXPECT_EQ(backend->enumerate(0x2047, 0x0301).size(), 1u);
    EXPECT_THROW(backend->enumerate(0x2047, 0x0301), comm::HidFailure);
    EXPECT_EQ(backend->enumerate(0x2047, 0x0301).size(), 1u);
    EXPECT_TRUE(backend->enumerate(0x2047, 0x0302).empty());

    EXPECT_THROW(backend->open(path), comm::HidFailure);
    auto device = backend->open(path);
    EXPECT_THROW(device->set_nonblocking(true), comm::HidFailure);
    EXPECT_NO_THROW(device->set_nonblocking(true));
    EXPECT_EQ(meter->open_handles(), 1);
    // The handle count falls from 1 to 0 although close() throws, and the device then refuses to
    // read.
    EXPECT_THROW(device->close(), comm::HidFailure);
    EXPECT_EQ(meter->open_handles(), 0);
    Bytes buffer(64);
    EXPECT_EQ(device->read(buffer, 0), -1);
}

TEST(SimulatedInstrumentFaults, clearedFaultsNoLongerFire)
{
    auto meter = fast(family1_with_records(1));
    meter->inject(Fault::no_reply());
    // Left in place, the fault has no selector that would spare the request below.
    meter->clear_faults();
    RawLink link(meter);
    EXPECT_EQ(link.exchange(KEY_INFO).size(), 26u);
}

} // namespace
} // namespace vx::sim
