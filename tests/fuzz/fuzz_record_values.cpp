// Record decoding on arbitrary bytes. A record of 196 bytes gives 49 values, anything else is
// refused with ProtocolError. Each value is checked against its slot's four bytes, not against
// the decoder: the three sentinel patterns are their sentinels, every other pattern is the
// little-endian float32 widened exactly (so narrowing it again gives the same bits); a probe key
// is the slot's bytes in upper-case hex, most significant byte first.
#include "protocol/errors.h"
#include "protocol/record_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace vx::protocol;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::optional<Sentinel> sentinel_of(const std::uint8_t* slot)
{
    const auto is = [slot](const Slot& pattern) { return std::equal(pattern.begin(), pattern.end(), slot); };
    if (is(NO_FLASH))
        return Sentinel::NoFlash;
    if (is(HAS_FLASH))
        return Sentinel::HasFlash;
    if (is(NO_DATA))
        return Sentinel::NoData;
    return std::nullopt;
}

void check_value(const Value& value, const std::uint8_t* slot)
{
    const std::optional<Sentinel> kind = sentinel_of(slot);
    require(value.sentinel() == kind);
    const std::optional<double> number = value.number();
    require(number.has_value() == !kind);
    if (!number)
        return;
    const std::uint32_t bits = slot[0] | slot[1] << 8 | slot[2] << 16 | std::uint32_t{slot[3]} << 24;
    if (std::isnan(std::bit_cast<float>(bits)))
        require(std::isnan(*number));
    else
        require(std::bit_cast<std::uint32_t>(static_cast<float>(*number)) == bits);
}

std::string hex_key(const std::uint8_t* slot)
{
    constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string key;
    for (int i = 3; i >= 0; --i) {
        key += DIGITS[slot[i] >> 4];
        key += DIGITS[slot[i] & 0x0F];
    }
    return key;
}

template <class Call>
bool refused(Call&& call)
{
    try {
        call();
    } catch (const vx::ProtocolError&) {
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteView record(data, size);
    if (size == SLOT_COUNT * 4) {
        const RecordValues values = record_floats(record);
        for (std::size_t index = 0; index < SLOT_COUNT; ++index)
            check_value(values[index], data + index * 4);
        const std::size_t slot = data[0] % SLOT_COUNT;
        require(probe_key(record, slot) == hex_key(data + slot * 4));
        require(refused([&] { probe_key(record, SLOT_COUNT); }));
    } else {
        // Anything but a whole record is refused, never read short or past its end.
        require(refused([&] { record_floats(record); }));
        require(refused([&] { probe_key(record); }));
    }
    // Single slots: any four bytes decode.
    for (std::size_t offset = 0; offset + 4 <= size && offset < 64; offset += 4)
        check_value(decode_value(record.subspan(offset, 4)), data + offset);
    return 0;
}
