#include "protocol/record_values.h"
#include "replies.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vx::protocol;
using namespace vx::protocol::test;

namespace {

Bytes record_with_slot(std::size_t index, const Slot& slot)
{
    Bytes record(196, 0);
    std::copy(slot.begin(), slot.end(), record.begin() + static_cast<std::ptrdiff_t>(4 * index));
    return record;
}

} // namespace

TEST(DecodeValue, RecognisesTheSentinelsByTheirExactBytes)
{
    struct Case {
        Bytes raw;
        std::optional<Sentinel> kind;
    };
    const Case cases[] = {
        {bytes({0xAB, 0x18, 0x1B, 0x6E}), Sentinel::NoFlash},
        {bytes({0xF2, 0x2B, 0x0E, 0x6E}), Sentinel::HasFlash},
        {bytes({0x64, 0x05, 0x28, 0x6E}), Sentinel::NoData},
        {bytes({0xAB, 0x18, 0x1B, 0x6F}), std::nullopt}, // one bit away from NO_FLASH
        {bytes({0xAA, 0x18, 0x1B, 0x6E}), std::nullopt}, // the float just below NO_FLASH
    };
    for (const Case& c : cases) {
        const Value value = decode_value(c.raw);
        EXPECT_EQ(value.sentinel(), c.kind);
        EXPECT_EQ(value.is_number(), !c.kind);
    }
}

TEST(DecodeValue, DecodesEveryOtherPatternAsALittleEndianFloat)
{
    const auto number = [](std::initializer_list<int> raw) { return *decode_value(bytes(raw)).number(); };
    EXPECT_EQ(number({0x00, 0x00, 0x00, 0x00}), 0.0);
    EXPECT_EQ(number({0x00, 0x00, 0x80, 0x3F}), 1.0);
    EXPECT_EQ(number({0x00, 0x00, 0x80, 0xBF}), -1.0);
    EXPECT_EQ(number({0xCD, 0xCC, 0xCC, 0x3D}), static_cast<double>(0.1F)) << "widened exactly, not re-rounded";
    EXPECT_EQ(number({0x01, 0x00, 0x00, 0x00}), static_cast<double>(std::numeric_limits<float>::denorm_min()));
    EXPECT_TRUE(std::isnan(number({0x00, 0x00, 0xC0, 0x7F})));
    EXPECT_EQ(number({0x00, 0x00, 0x80, 0x7F}), std::numeric_limits<double>::infinity());
    EXPECT_NE(protocol_failure([] { decode_value(bytes({0, 0, 0})); }), "");
}

TEST(RecordFloats, DecodesFortyNineSlotsInOrder)
{
    Bytes record = record_with_slot(48, NO_DATA);
    record[4 * 7 + 3] = 0x3F; // slot 7: 0x3F000000 = 0.5
    const RecordValues values = record_floats(record);
    EXPECT_EQ(values[0].number(), 0.0);
    EXPECT_EQ(values[7].number(), 0.5);
    EXPECT_EQ(values[48].sentinel(), Sentinel::NoData);
    for (const Value& zero : record_floats(Bytes(196, 0)))
        EXPECT_EQ(zero.number(), 0.0);
}

TEST(RecordFloats, RefusesARecordOfAnyOtherLength)
{
    for (std::size_t size : {0U, 195U, 197U})
        EXPECT_EQ(protocol_failure([&] { record_floats(Bytes(size, 0)); }), "record must be 196 bytes") << size;
}

TEST(ProbeKey, ReadsSlotZeroAsLittleEndianUpperCaseHex)
{
    EXPECT_EQ(probe_key(record_with_slot(0, Slot{0x0D, 0x0C, 0x0B, 0x0A})), "0A0B0C0D");
    EXPECT_EQ(probe_key(record_with_slot(0, NO_DATA)), "6E280564") << "a sentinel's bytes still form a key";
    EXPECT_EQ(probe_key(record_with_slot(0, Slot{0x01, 0x00, 0x00, 0x00})), "00000001");
    EXPECT_EQ(probe_key(record_with_slot(0, Slot{0xFF, 0xFF, 0xFF, 0xFF})), "FFFFFFFF");
    EXPECT_EQ(probe_key(record_with_slot(3, Slot{0x01, 0x00, 0x00, 0x00}), 3), "00000001");
    EXPECT_NE(protocol_failure([] { probe_key(Bytes(8, 0)); }), "");
    EXPECT_NE(protocol_failure([] { probe_key(Bytes(196, 0), 49); }), "");
}
