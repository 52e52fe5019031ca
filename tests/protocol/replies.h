#pragma once
// Small builders of instrument replies for the protocol tests.
#include "protocol/bytes.h"
#include "protocol/frame.h"

#include "protocol/errors.h"

#include <initializer_list>
#include <string>

namespace vx::protocol::test {

inline Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// A 26-byte key-information reply with a correct CRC.
inline Bytes key_info_reply(std::uint32_t serial, std::uint32_t meter, std::uint8_t category,
                            std::uint8_t function_code, std::uint16_t firmware)
{
    Bytes body = bytes({0xAB, 0x20, 0x05, 0x00, 0x12, 0x00, 0xA5, 1, 2, 3, 4, 5});
    append_u32le(body, serial);
    append_u32le(body, meter);
    body.push_back(category);
    body.push_back(function_code);
    append_u16le(body, firmware);
    return frame(body);
}

// The message of the ProtocolError that `action` throws, or "" when it throws nothing.
// Any other failure type escapes and fails the test.
template <class Action>
std::string protocol_failure(Action&& action)
{
    try {
        action();
    } catch (const ProtocolError& e) {
        return e.what();
    }
    return "";
}

} // namespace vx::protocol::test
