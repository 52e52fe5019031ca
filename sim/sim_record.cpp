/*
 * Fills the raw bytes of a simulated record slot by slot, so that tests can state readings as
 * numbers or as exact byte patterns. The setters return the record itself and can be chained, and
 * both make_record forms go through them, so the same limits on index and name length apply.
 */
#include "sim/sim_record.h"

#include <bit>
#include <stdexcept>

namespace vx::sim {
namespace {

constexpr std::size_t SLOT_SIZE = 4;
constexpr std::size_t NAME_SLOT_SIZE = 16;

void check_index(std::size_t index)
{
    if (index >= protocol::SLOT_COUNT)
        throw std::out_of_range("a record has 49 slots");
}

} // namespace

SimRecord& SimRecord::slot(std::size_t index, double value)
{
    check_index(index);
    // Stored as the meter stores it: float32, little-endian, whatever the host's byte order.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    // Shifting takes the lowest byte first on any host: 512.5 is 0x44002000 and is stored as 00 20
    // 00 44. Slot 1 would fill bytes 4 to 7.
    for (std::size_t i = 0; i < SLOT_SIZE; ++i)
        bytes[index * SLOT_SIZE + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    return *this;
}

SimRecord& SimRecord::slot(std::size_t index, const protocol::Slot& raw)
{
    check_index(index);
    for (std::size_t i = 0; i < SLOT_SIZE; ++i)
        bytes[index * SLOT_SIZE + i] = raw[i];
    return *this;
}

SimRecord& SimRecord::probe(std::uint32_t key)
{
    // The probe key is slot 0 read as a little-endian number, so the lowest byte goes first.
    return slot(0, protocol::Slot{static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>((key >> 8) & 0xFF),
                                  static_cast<std::uint8_t>((key >> 16) & 0xFF), static_cast<std::uint8_t>(key >> 24)});
}

SimRecord& SimRecord::named(std::string latin1)
{
    if (latin1.size() > NAME_SLOT_SIZE)
        throw std::invalid_argument("a name slot holds 16 bytes");
    name = std::move(latin1);
    return *this;
}

SimRecord make_record(const std::vector<SlotValue>& values, std::string name)
{
    if (values.size() > protocol::SLOT_COUNT)
        throw std::invalid_argument("a record has 49 slots");
    SimRecord record;
    // The type held by each variant picks the slot overload: a double is converted to float32, a
    // Slot is copied byte for byte.
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto& value) { record.slot(i, value); }, values[i]);
    record.named(std::move(name));
    return record;
}

SimRecord make_record(std::initializer_list<SlotValue> values, std::string name)
{
    return make_record(std::vector<SlotValue>(values), std::move(name));
}

} // namespace vx::sim
