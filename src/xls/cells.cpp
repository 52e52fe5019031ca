#include "xls/cells.h"

#include <algorithm>

namespace vx::xls {
namespace {

std::uint32_t position_of(std::uint32_t row, std::uint32_t column) { return (row << 8) | column; }

} // namespace

void CellList::set(std::uint32_t row, std::uint32_t column, std::uint32_t string)
{
    const std::uint32_t position = position_of(row, column);
    if (!_cells.empty() && _cells.back().position >= position) {
        _ordered = false;
    }
    _cells.push_back({position, string});
}

void CellList::erase(std::uint32_t row, std::uint32_t column)
{
    const std::uint32_t position = position_of(row, column);
    if (_cells.empty() || (_ordered && _cells.back().position < position)) {
        return; // nothing was written there yet
    }
    _ordered = false;
    _cells.push_back({position, CellEntry::ERASED});
}

std::span<const CellEntry> CellList::in_order(std::vector<CellEntry>& scratch) const
{
    if (_ordered) {
        return _cells;
    }
    scratch = _cells;
    std::stable_sort(scratch.begin(), scratch.end(),
                     [](const CellEntry& a, const CellEntry& b) { return a.position < b.position; });
    // Of equal positions, the last one in the sorted run was written last.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const bool last_of_position = i + 1 == scratch.size() || scratch[i + 1].position != scratch[i].position;
        if (last_of_position && scratch[i].string != CellEntry::ERASED) {
            scratch[kept++] = scratch[i];
        }
    }
    scratch.resize(kept);
    return scratch;
}

} // namespace vx::xls
