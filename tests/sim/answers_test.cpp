// The simulated meter answers each request the way the instrument does, checked on raw reports.
#include "raw_link.h"

#include "protocol/frame.h"

#include <gtest/gtest.h>

namespace vx::sim {
namespace {

using protocol::Bytes;
using test_support::RawLink;
using test_support::fast;

std::uint32_t u32_at(const Bytes& b, std::size_t at)
{
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
std::uint16_t u16_at(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }

// The CRC of the reply, checked with the program's routine (the meter computes its own).
bool crc_right(const Bytes& reply)
{
    return reply.size() >= 3 && protocol::crc16(protocol::ByteView(reply).first(reply.size() - 2)) == u16_at(reply, reply.size() - 2);
}

std::shared_ptr<SimulatedInstrument> known_meter()
{
    auto meter = fast(SimulatedInstrument::create());
    meter->set_identity(protocol::Identity{0x01020304, 3601, 0x0096, std::uint8_t{2}, std::uint8_t{3}});
    protocol::UnitNumbers units(60);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<std::uint16_t>(0x100 + i);
    meter->set_unit_numbers(units);
    meter->set_mode(0x0201);
    meter->set_records({make_record({1.0}, "Desk"), make_record({-1.0, protocol::NO_FLASH}, "abcdefghijklmnop"),
                        make_record({}, "caf\xE9")});
    return meter;
}

TEST(SimulatedInstrumentAnswers, theKeyInformationQueryWithSerialMeterNumberCodesAndFirmware)
{
    RawLink link(known_meter());
    const Bytes reply = link.exchange({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6B});
    ASSERT_EQ(reply.size(), 26u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 7), (Bytes{0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0xA5}));
    EXPECT_EQ(u32_at(reply, 12), 0x01020304u);
    EXPECT_EQ(u32_at(reply, 16), 3601u);
    EXPECT_EQ(reply[20], 3);    // software category, low byte of the PC model value
    EXPECT_EQ(reply[21], 2);    // function code, high byte
    EXPECT_EQ(reply[22], 0x96); // firmware 1.50
    EXPECT_EQ(reply[23], 0x00);
    EXPECT_TRUE(crc_right(reply));
}

TEST(SimulatedInstrumentAnswers, theUnitCountAndBothModeQueries)
{
    RawLink link(known_meter());

    const Bytes units = link.exchange({0xAB, 0x20, 0x61, 0x00, 0x78, 0x00, 0xA5, 0xFB});
    ASSERT_EQ(units.size(), 128u);
    EXPECT_EQ(Bytes(units.begin(), units.begin() + 6), (Bytes{0xAB, 0x20, 0x61, 0x00, 0x78, 0x00}));
    EXPECT_EQ(u16_at(units, 6), 0x100);
    EXPECT_EQ(u16_at(units, 6 + 2 * 59), 0x100 + 59);
    EXPECT_TRUE(crc_right(units));

    const Bytes count = link.exchange({0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3});
    ASSERT_EQ(count.size(), 12u);
    EXPECT_EQ(Bytes(count.begin(), count.begin() + 6), (Bytes{0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00}));
    EXPECT_EQ(u32_at(count, 6), 3u);
    EXPECT_TRUE(crc_right(count));

    for (const Bytes& request : {Bytes{0xAB, 0x40, 0x38, 0x00, 0x00, 0x00, 0x04, 0x00, 0x4C, 0x7C},
                                 Bytes{0xAB, 0x41, 0x40, 0x00, 0x00, 0x00, 0x04, 0x00, 0x56, 0xC4}}) {
        const Bytes mode = link.exchange(request);
        ASSERT_EQ(mode.size(), 14u);
        EXPECT_EQ(Bytes(mode.begin(), mode.begin() + 8), Bytes(request.begin(), request.begin() + 8));
        EXPECT_EQ(u16_at(mode, 8), 0x0201);
        EXPECT_TRUE(crc_right(mode));
    }
}

TEST(SimulatedInstrumentAnswers, memoryReadsOfTheDataAreaAcrossRecordsAndErasedFlashBeyondThem)
{
    auto meter = known_meter();
    RawLink link(meter);
    // 256 bytes from the start: record 0 and the first 60 bytes of record 1.
    const Bytes block = link.exchange(protocol::frame(Bytes{0xAB, 0x41, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01}));
    ASSERT_EQ(block.size(), 266u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), (Bytes{0xAB, 0x41, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01}));
    const auto records = meter->records();
    EXPECT_EQ(Bytes(block.begin() + 8, block.begin() + 8 + 196), Bytes(records[0].bytes.begin(), records[0].bytes.end()));
    EXPECT_EQ(Bytes(block.begin() + 204, block.begin() + 212), (Bytes{0x00, 0x00, 0x80, 0xBF, 0xAB, 0x18, 0x1B, 0x6E}));
    EXPECT_TRUE(crc_right(block));

    // Record 3 does not exist: 0xFF.
    const Bytes beyond = link.exchange(protocol::frame(Bytes{0xAB, 0x40, 0x4C, 0x02, 0x00, 0x80, 0x04, 0x00}));
    ASSERT_EQ(beyond.size(), 14u);
    EXPECT_EQ(Bytes(beyond.begin() + 8, beyond.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(SimulatedInstrumentAnswers, nameSlotsAsStoredZeroFilledAndErasedBeyondTheRecords)
{
    RawLink link(known_meter());
    const Bytes names = link.exchange(protocol::frame(Bytes{0xAB, 0x41, 0x00, 0x00, 0x00, 0xC0, 0x40, 0x00}));
    ASSERT_EQ(names.size(), 74u);
    const Bytes slots(names.begin() + 8, names.end() - 2);
    EXPECT_EQ(Bytes(slots.begin(), slots.begin() + 16), (Bytes{'D', 'e', 's', 'k', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(slots.begin() + 16, slots.begin() + 32), "abcdefghijklmnop");
    EXPECT_EQ(Bytes(slots.begin() + 32, slots.begin() + 37), (Bytes{'c', 'a', 'f', 0xE9, 0}));
    EXPECT_EQ(Bytes(slots.begin() + 48, slots.end()), Bytes(16, 0xFF));
}

TEST(SimulatedInstrumentAnswers, aCountOverrideOfFourBillionIsReportedWithoutAllocatingRecords)
{
    auto meter = known_meter();
    meter->set_record_count_override(4'000'000'000u);
    RawLink link(meter);
    const Bytes count = link.exchange({0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3});
    EXPECT_EQ(u32_at(count, 6), 4'000'000'000u);
    EXPECT_EQ(meter->records().size(), 3u);
    // The last record slot the 32-bit address field can reach reads as erased flash.
    const Bytes far = link.exchange(protocol::frame(Bytes{0xAB, 0x41, 0xF0, 0xFF, 0xFF, 0xBF, 0x08, 0x00}));
    EXPECT_EQ(Bytes(far.begin() + 8, far.end() - 2), Bytes(8, 0xFF));
}

TEST(SimulatedInstrumentAnswers, aReplyLeavesInFullReportsOfAtMost62PayloadBytesWithZeroPadding)
{
    RawLink link(known_meter());
    link.send(protocol::frame(Bytes{0xAB, 0x41, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01}));
    const auto reports = link.reports();
    ASSERT_EQ(reports.size(), 5u); // 266 = 4 x 62 + 18
    for (std::size_t i = 0; i < reports.size(); ++i) {
        ASSERT_EQ(reports[i].size(), 64u);
        EXPECT_EQ(reports[i][0], 63);
        EXPECT_EQ(reports[i][1], i < 4 ? 62 : 18);
    }
    EXPECT_EQ(Bytes(reports[4].begin() + 20, reports[4].end()), Bytes(44, 0));
}

TEST(SimulatedInstrumentAnswers, requestsSplitOverReportsOrAfterGarbageAndIgnoresWhatItDoesNotKnow)
{
    auto meter = known_meter();
    RawLink link(meter);

    // A request cut in two reports, behind bytes without a lead byte.
    link.send({0x00, 0x13, 0xAB, 0x20, 0x05});
    EXPECT_TRUE(link.reply(10).empty());
    EXPECT_EQ(link.exchange({0x00, 0x12, 0x00, 0x94, 0x6B}).size(), 26u);

    // A wrong CRC, an unknown query item, an unknown function: no reply.
    EXPECT_TRUE(link.exchange({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6C}).empty());
    EXPECT_TRUE(link.exchange(protocol::frame(Bytes{0xAB, 0x20, 0x33, 0x00, 0x04, 0x00})).empty());
    EXPECT_TRUE(link.exchange(protocol::frame(Bytes{0xAB, 0x30, 0x05, 0x00, 0x12, 0x00})).empty());
    // A report that is not the meter's (other id) is ignored whole.
    Bytes foreign = test_support::report_of({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6B});
    foreign[0] = 1;
    link.device().write(foreign);
    EXPECT_TRUE(link.reply(10).empty());

    // The garbage did not spoil the next good request.
    EXPECT_EQ(link.exchange({0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3}).size(), 12u);
    // Accepted frames: key information, the unknown query item (well formed, unanswered), count.
    const auto log = meter->frame_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, RequestKind::KeyInfo);
    EXPECT_EQ(log[1].kind, RequestKind::Other);
    EXPECT_EQ(log[2].kind, RequestKind::Count);
}

} // namespace
} // namespace vx::sim
