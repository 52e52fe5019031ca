/*
 * Checks the frame layer from the checksum upwards: crc16 against a known value and a slow
 * reference, then frame, which appends that checksum, and verify, which tests it. The replies for
 * verify are built with frame, so a wrong crc16 shows most clearly in the first tests. The last
 * tests cover the little-endian readers and appenders on their own.
 */
#include "protocol/frame.h"
#include "replies.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

using namespace vx::protocol;
using namespace vx::protocol::test;

TEST(Crc16, GivesTheModbusCheckValueAndStartsFromAllOnes)
{
    constexpr std::string_view check = "123456789";
    const Bytes digits(check.begin(), check.end());
    // 0x4B37 is the published check value of this CRC for the nine ASCII digits. Empty input
    // returns the start value, so no final inversion is applied.
    EXPECT_EQ(crc16(digits), 0x4B37);
    EXPECT_EQ(crc16(Bytes{}), 0xFFFF);
}

// The definition, one bit at a time: the checksum must agree with it for every byte value, which
// reaches every entry of a look-up table once.
std::uint16_t crc16_bit_by_bit(ByteView data)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        // The low bit goes first. For byte 0xFF the register becomes 0xFF00, and eight shifts of
        // zero bits leave 0x00FF.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 1U) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

TEST(Crc16, AgreesWithTheBitwiseDefinitionForEveryByteValueAndAWholeBlock)
{
    Bytes block;
    for (unsigned value = 0; value < 256; ++value) {
        const Bytes one{static_cast<std::uint8_t>(value)};
        ASSERT_EQ(crc16(one), crc16_bit_by_bit(one)) << "byte " << value;
        // 37 is odd, so the 256 products stay distinct modulo 256 and the block holds every byte
        // value in mixed order. It tests the state carried from byte to byte, which single bytes
        // cannot.
        block.push_back(static_cast<std::uint8_t>(value * 37 + 11));
    }
    EXPECT_EQ(crc16(block), crc16_bit_by_bit(block));
}

TEST(Frame, AppendsTheCrcLowByteFirst)
{
    // The checksum here is 0x6B94, so 0x94 goes out before 0x6B.
    EXPECT_EQ(frame(bytes({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00})),
              bytes({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6B}));
}

TEST(Verify, ReturnsTheSameBytesForAGoodFrame)
{
    const Bytes reply = frame(bytes({0xAB, 0x41, 0x10, 0x20}));
    // Comparing addresses shows that verify hands back a reference to its argument, not a copy, so
    // the reply must outlive the result.
    EXPECT_EQ(&verify(reply, reply.size(), 0x41), &reply);
    EXPECT_EQ(&verify(reply, reply.size()), &reply) << "without a function byte 1 is not tested";
}

TEST(Verify, RunsItsTestsInOrderLengthLeadFunctionCrc)
{
    const Bytes good = frame(bytes({0xAB, 0x20, 0x01, 0x02}));
    Bytes bad_crc = good;
    bad_crc.back() ^= 0x01;
    Bytes other_function = frame(bytes({0xAB, 0x21, 0x01, 0x02}));
    Bytes other_function_bad_crc = other_function;
    other_function_bad_crc.back() ^= 0x01;
    Bytes everything_wrong = bytes({0x00, 0x21, 0x01, 0x02, 0x00, 0x00});

    struct Case {
        const char* name;
        Bytes data;
        std::size_t size;
        std::optional<std::uint8_t> function;
        std::string expected;
    };
    // Rows with several faults fix the order: a wrong function with a wrong CRC must report the
    // function. A lone lead byte passes the length test for size 1 but has no room for a CRC, and
    // must end in a failure rather than a read outside the data.
    const Case cases[] = {
        {"empty, size 0", {}, 0, std::nullopt, "invalid reply"},
        {"empty, size 6", {}, 6, 0x20, "invalid reply"},
        {"one byte short", Bytes(good.begin(), good.end() - 1), good.size(), 0x20, "invalid reply"},
        {"one byte long", [&] { Bytes b = good; b.push_back(0); return b; }(), good.size(), 0x20, "invalid reply"},
        {"no lead byte, wrong function and CRC", everything_wrong, 6, 0x20, "invalid reply"},
        {"wrong function, good CRC", other_function, 6, 0x20, "unexpected function"},
        {"wrong function and CRC", other_function_bad_crc, 6, 0x20, "unexpected function"},
        {"wrong CRC", bad_crc, 6, 0x20, "CRC mismatch"},
        {"wrong CRC, function not asked", bad_crc, 6, std::nullopt, "CRC mismatch"},
        {"lead byte alone", bytes({0xAB}), 1, std::nullopt, "CRC mismatch"},
        {"lead byte alone, function asked", bytes({0xAB}), 1, 0x20, "unexpected function"},
        {"lead byte and one more", bytes({0xAB, 0x20}), 2, 0x20, "CRC mismatch"},
        {"good", good, 6, 0x20, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(protocol_failure([&] { verify(c.data, c.size, c.function); }), c.expected) << c.name;
}

TEST(BoundedReaders, ReadLittleEndianAndRefuseToRunPastTheEnd)
{
    const Bytes data = bytes({0x01, 0x02, 0x03, 0x04, 0x05});
    EXPECT_EQ(read_u16le(data, 0), 0x0201);
    EXPECT_EQ(read_u16le(data, 3), 0x0504);
    EXPECT_EQ(read_u32le(data, 1), 0x05040302U);

    // In five bytes the last valid start is 3 for two bytes and 1 for four, so these offsets are
    // each one too far.
    EXPECT_EQ(protocol_failure([&] { read_u16le(data, 4); }), "invalid reply");
    EXPECT_EQ(protocol_failure([&] { read_u32le(data, 2); }), "invalid reply");
    EXPECT_EQ(protocol_failure([&] { read_u32le(Bytes{}, 0); }), "invalid reply");
    // An offset near the top of size_t must not wrap around to a small one.
    EXPECT_EQ(protocol_failure([&] { read_u16le(data, std::numeric_limits<std::size_t>::max()); }), "invalid reply");
}

TEST(Appenders, WriteLittleEndian)
{
    Bytes out;
    append_u16le(out, 0x1234);
    // The set top bit and the zero bytes show that all four bytes are written, high one last.
    append_u32le(out, 0x80000100);
    EXPECT_EQ(out, bytes({0x34, 0x12, 0x00, 0x01, 0x00, 0x80}));
}
