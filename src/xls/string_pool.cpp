#include "xls/string_pool.h"

#include "xls/utf8.h"
#include "xls/workbook.h"

#include <functional>
#include <limits>
#include <string>

namespace vx::xls {

StringPool::StringPool() : _starts{0}, _lookup(0, Hash{this}, Equal{this}) {}

std::size_t StringPool::Hash::operator()(std::uint32_t index) const
{
    return std::hash<std::u16string_view>{}(pool->at(index));
}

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
    if (size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        _units.resize(start);
        throw XlsError("too many distinct texts for one workbook");
    }

    // The candidate goes in as the next text; a duplicate is rolled back and the earlier index returned.
    const auto candidate = static_cast<std::uint32_t>(size());
    try {
        _starts.push_back(_units.size());
        const auto [it, inserted] = _lookup.insert(candidate);
        if (inserted) {
            return candidate;
        }
        _starts.pop_back();
        _units.resize(start);
        return *it;
    } catch (...) {
        _starts.resize(candidate + 1);
        _units.resize(start);
        throw;
    }
}

} // namespace vx::xls
