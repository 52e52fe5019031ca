#include "protocol/queries.h"
#include "replies.h"

#include <gtest/gtest.h>

using namespace vx::protocol;
using namespace vx::protocol::test;

namespace {

Bytes units_reply(std::uint8_t item = 0x61, std::uint8_t length = 0x78)
{
    Bytes body = bytes({0xAB, 0x20, item, 0x00, length, 0x00});
    for (std::uint16_t unit = 0; unit < 60; ++unit)
        append_u16le(body, static_cast<std::uint16_t>(1000 + unit));
    return frame(body);
}

Bytes count_reply(std::uint32_t count, std::uint8_t item = 0x0F, std::uint8_t length = 0x04)
{
    Bytes body = bytes({0xAB, 0x20, item, 0x00, length, 0x00});
    append_u32le(body, count);
    return frame(body);
}

Bytes mode_reply(std::uint8_t function, std::uint16_t mode, std::uint8_t count_echo = 0x04)
{
    Bytes body = bytes({0xAB, function, 0x38, 0x00, 0x00, 0x00, count_echo, 0x00});
    append_u16le(body, mode);
    body.push_back(0xEE); // offsets 10 and 11 carry nothing the program uses
    body.push_back(0xEE);
    return frame(body);
}

// Recomputes the CRC after a test has changed a byte of the frame.
Bytes reframed(Bytes reply)
{
    reply.resize(reply.size() - 2);
    return frame(reply);
}

} // namespace

TEST(QueryBuilders, ProduceTheFiveRequestFramesByteForByte)
{
    EXPECT_EQ(key_info_command(), bytes({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0x94, 0x6B}));
    EXPECT_EQ(unit_command(), bytes({0xAB, 0x20, 0x61, 0x00, 0x78, 0x00, 0xA5, 0xFB}));
    EXPECT_EQ(count_command(), bytes({0xAB, 0x20, 0x0F, 0x00, 0x04, 0x00, 0x99, 0xD3}));
    EXPECT_EQ(mode_command(ModeCell{0x38, 0x40}), bytes({0xAB, 0x40, 0x38, 0x00, 0x00, 0x00, 0x04, 0x00, 0x4C, 0x7C}));
    EXPECT_EQ(mode_command(ModeCell{0x40, 0x41}), bytes({0xAB, 0x41, 0x40, 0x00, 0x00, 0x00, 0x04, 0x00, 0x56, 0xC4}));
}

TEST(ParseKeyInfo, ReadsEveryFieldOfTheReply)
{
    const Identity identity = parse_key_info(key_info_reply(0x01020304, 0xA0B0C0D0, 0x03, 0x02, 0x0096));
    EXPECT_EQ(identity.serial_number, 0x01020304U);
    EXPECT_EQ(identity.meter_number, 0xA0B0C0D0U);
    EXPECT_EQ(identity.software_category, std::optional<std::uint8_t>(3));
    EXPECT_EQ(identity.function_code, std::optional<std::uint8_t>(2));
    EXPECT_EQ(identity.firmware, 150) << "firmware is the version times 100";
}

TEST(ParseKeyInfo, ChecksTheFrameBeforeTheContent)
{
    const Bytes good = key_info_reply(1, 2, 3, 4, 5);
    Bytes no_marker = good;
    no_marker[6] = 0xA4;
    Bytes other_item = good;
    other_item[2] = 0x06;
    Bytes other_function = good;
    other_function[1] = 0x21;
    Bytes no_marker_bad_crc = no_marker; // content wrong too, but the CRC is tested first

    EXPECT_EQ(protocol_failure([&] { parse_key_info(reframed(no_marker)); }), "key info mismatch");
    EXPECT_EQ(protocol_failure([&] { parse_key_info(reframed(other_item)); }), "key info mismatch");
    EXPECT_EQ(protocol_failure([&] { parse_key_info(reframed(other_function)); }), "unexpected function");
    EXPECT_EQ(protocol_failure([&] { parse_key_info(no_marker_bad_crc); }), "CRC mismatch");
    EXPECT_EQ(protocol_failure([&] { parse_key_info(Bytes(good.begin(), good.end() - 1)); }), "invalid reply");
}

TEST(ParseUnits, YieldsExactlySixtyNumbersInUnitIndexOrder)
{
    const UnitNumbers units = parse_units(units_reply());
    ASSERT_EQ(units.size(), 60U);
    EXPECT_EQ(units.front(), 1000);
    EXPECT_EQ(units.back(), 1059);
}

TEST(ParseUnits, RefusesAReplyForAnotherItemOrLength)
{
    EXPECT_EQ(protocol_failure([] { parse_units(units_reply(0x62)); }), "unit reply mismatch");
    EXPECT_EQ(protocol_failure([] { parse_units(units_reply(0x61, 0x77)); }), "unit reply mismatch");
}

TEST(ParseCount, ReadsTheFullUnsignedRange)
{
    EXPECT_EQ(parse_count(count_reply(0)), 0U);
    EXPECT_EQ(parse_count(count_reply(0xFFFFFFFF)), 0xFFFFFFFFU);
    EXPECT_EQ(protocol_failure([] { parse_count(count_reply(3, 0x0E)); }), "count reply mismatch");
    EXPECT_EQ(protocol_failure([] { parse_count(count_reply(3, 0x0F, 0x05)); }), "count reply mismatch");
}

TEST(ParseMode, AcceptsEitherMemoryFunctionAndTestsTheCountEcho)
{
    EXPECT_EQ(parse_mode(mode_reply(0x41, 1)), 1) << "a 0x41 reply to a 0x40 request is accepted";
    EXPECT_EQ(parse_mode(mode_reply(0x40, 0x0201)), 0x0201);
    EXPECT_EQ(protocol_failure([] { parse_mode(mode_reply(0x40, 1, 0x02)); }), "mode reply mismatch");
}

TEST(Parsers, RefuseShortEmptyAndForeignBytesWithAProtocolError)
{
    const Bytes inputs[] = {
        {},
        bytes({0xAB}),
        bytes({0xAB, 0x20}),
        Bytes(26, 0xAB),
        Bytes(128, 0x00),
        frame(bytes({0xAB, 0x20})), // a valid frame of the wrong size
    };
    for (const Bytes& input : inputs) {
        EXPECT_NE(protocol_failure([&] { parse_key_info(input); }), "");
        EXPECT_NE(protocol_failure([&] { parse_units(input); }), "");
        EXPECT_NE(protocol_failure([&] { parse_count(input); }), "");
        EXPECT_NE(protocol_failure([&] { parse_mode(input); }), "");
    }
}
