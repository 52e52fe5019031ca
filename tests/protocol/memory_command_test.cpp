#include "protocol/memory_command.h"
#include "replies.h"

#include <gtest/gtest.h>

using namespace vx::protocol;
using namespace vx::protocol::test;

TEST(MemoryCommand, LaysOutAddressAndCountLittleEndianWithTheCrc)
{
    const Bytes command = memory_command(0x80000100, 256, 0x41);
    EXPECT_EQ(command, frame(bytes({0xAB, 0x41, 0x00, 0x01, 0x00, 0x80, 0x00, 0x01})));
    EXPECT_EQ(command.size(), 10U);
}

TEST(MemoryCommand, RefusesAnAddressBeyondThirtyTwoBitsInsteadOfWrappingIt)
{
    EXPECT_EQ(protocol_failure([] { memory_command(0xFFFFFFFF, 1, 0x40); }), "");
    EXPECT_EQ(protocol_failure([] { memory_command(0x100000000, 1, 0x40); }), "memory address out of range");
    EXPECT_EQ(protocol_failure([] { memory_command(0xC0000000ULL * 4, 16, 0x41); }), "memory address out of range");
}

TEST(DecodeName, ReadsUpToThirteenLatin1CharactersAsUtf8)
{
    struct Case {
        const char* name;
        Bytes slot;
        std::string expected;
    };
    const Case cases[] = {
        {"stops at the first zero", bytes({'L', 'a', 'b', 0, 'x', 'y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "Lab"},
        {"empty when the first byte is zero", bytes({0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), ""},
        {"all thirteen without a zero, tail ignored",
         bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'x', 'y', 'z'}), "ABCDEFGHIJKLM"},
        {"0xE9 is e acute", bytes({'C', 'a', 'f', 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "Caf\xC3\xA9"},
        {"0xFF and 0x80 map to their code points", bytes({0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "\xC3\xBF\xC2\x80"},
        {"a short slot gives what it holds", bytes({'o', 'k'}), "ok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_name(c.slot), c.expected) << c.name;
}
