#include "xls/cells.h"

#include <algorithm>

namespace vx::xls {
namespace {

std::uint32_t position_of(std::uint32_t row, std::uint32_t column) { return (row << 8) | column; }

// `cells` as chunks of CellSequence::CHUNK_SIZE.
CellSequence as_sequence(const std::vector<CellEntry>& cells)
{
    std::vector<std::span<const CellEntry>> chunks;
    for (std::size_t start = 0; start < cells.size(); start += CellSequence::CHUNK_SIZE) {
        chunks.emplace_back(cells.data() + start, std::min(CellSequence::CHUNK_SIZE, cells.size() - start));
    }
    return {std::move(chunks), cells.size()};
}

} // namespace

void CellList::push(CellEntry entry)
{
    const std::size_t offset = _size & (CellSequence::CHUNK_SIZE - 1);
    if (offset == 0) {
        _chunks.reserve(_chunks.size() + 1);
        _chunks.push_back(std::unique_ptr<CellEntry[]>(new CellEntry[CellSequence::CHUNK_SIZE]));
    }
    _chunks.back()[offset] = entry;
    ++_size;
    _last_position = entry.position;
}

void CellList::set(std::uint32_t row, std::uint32_t column, std::uint32_t string)
{
    const std::uint32_t position = position_of(row, column);
    const bool in_order = _size == 0 || _last_position < position;
    push({position, string});
    _ordered = _ordered && in_order;
}

void CellList::erase(std::uint32_t row, std::uint32_t column)
{
    const std::uint32_t position = position_of(row, column);
    if (_size == 0 || (_ordered && _last_position < position)) {
        return; // nothing was written there yet
    }
    push({position, CellEntry::ERASED});
    _ordered = false;
}

CellSequence CellList::in_order(std::vector<CellEntry>& scratch) const
{
    if (_ordered) {
        std::vector<std::span<const CellEntry>> chunks;
        for (std::size_t c = 0; c < _chunks.size(); ++c) {
            chunks.emplace_back(_chunks[c].get(),
                                std::min(CellSequence::CHUNK_SIZE, _size - c * CellSequence::CHUNK_SIZE));
        }
        return {std::move(chunks), _size};
    }
    scratch.clear();
    scratch.reserve(_size);
    for (std::size_t i = 0; i < _size; ++i) {
        scratch.push_back(_chunks[i >> CellSequence::CHUNK_BITS][i & (CellSequence::CHUNK_SIZE - 1)]);
    }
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
    return as_sequence(scratch);
}

} // namespace vx::xls
