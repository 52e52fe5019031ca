// Name slots on arbitrary bytes: the name is valid UTF-8 of at most 13 characters and stops
// at the first zero byte.
#include "protocol/memory_command.h"

#include <cstdlib>
#include <string>

using namespace vx::protocol;

namespace {

// Counts the characters of `text`, or returns -1 when it is not well-formed UTF-8 of code
// points below 0x100 (all that ISO 8859-1 can produce).
int latin1_characters(const std::string& text)
{
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0)
            return -1;
        if (lead < 0x80) {
            i += 1;
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()
                   && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            i += 2;
        } else {
            return -1;
        }
    }
    return characters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteView slot(data, size);
    const std::string name = decode_name(slot);
    const int characters = latin1_characters(name);
    if (characters < 0 || characters > static_cast<int>(NAME_LENGTH))
        std::abort();
    std::size_t expected = 0;
    while (expected < size && expected < NAME_LENGTH && data[expected] != 0)
        ++expected;
    if (static_cast<std::size_t>(characters) != expected)
        std::abort();
    return 0;
}
