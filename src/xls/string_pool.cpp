#include "xls/string_pool.h"

#include "xls/utf8.h"
#include "xls/workbook.h"

#include <functional>
#include <limits>
#include <string>

namespace vx::xls {
namespace {

constexpr std::size_t INITIAL_SLOTS = 1024;

std::uint32_t hash_of(std::u16string_view text)
{
    const std::size_t h = std::hash<std::u16string_view>{}(text);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

} // namespace

StringPool::StringPool() : _starts{0}, _slots(INITIAL_SLOTS) {}

std::uint32_t StringPool::intern(std::string_view utf8_text)
{
    const std::size_t start = _units.size();
    append_utf16(utf8_text, _units);
    const std::size_t length = _units.size() - start;
    if (length > MAX_CELL_TEXT_UNITS) {
        _units.resize(start);
        throw XlsError("cell text of " + std::to_string(length) + " UTF-16 units exceeds the limit of " +
                       std::to_string(MAX_CELL_TEXT_UNITS));
    }

    // The text sits at the end of the buffer as a candidate; a duplicate is rolled back.
    const std::u16string_view text(_units.data() + start, length);
    const std::uint32_t hash = hash_of(text);
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; _slots[slot].index_plus_one != 0; slot = (slot + 1) & mask) {
        if (_slots[slot].hash == hash && at(_slots[slot].index_plus_one - 1) == text) {
            _units.resize(start);
            return _slots[slot].index_plus_one - 1;
        }
    }

    if (size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        _units.resize(start);
        throw XlsError("too many distinct texts for one workbook");
    }
    const auto index = static_cast<std::uint32_t>(size());
    try {
        _starts.push_back(_units.size());
        _slots[slot] = {hash, index + 1};
        if (2 * size() > _slots.size()) {
            grow();
        }
    } catch (...) {
        _starts.resize(index + 1);
        _units.resize(start);
        _slots[slot] = {};
        throw;
    }
    return index;
}

void StringPool::grow()
{
    std::vector<Slot> larger(2 * _slots.size());
    const std::size_t mask = larger.size() - 1;
    for (const Slot& old : _slots) {
        if (old.index_plus_one != 0) {
            std::size_t slot = old.hash & mask;
            while (larger[slot].index_plus_one != 0) {
                slot = (slot + 1) & mask;
            }
            larger[slot] = old;
        }
    }
    _slots = std::move(larger);
}

} // namespace vx::xls
