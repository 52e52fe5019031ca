#include "xls/cells.h"

#include <algorithm>

namespace vx::xls {
namespace {

std::uint32_t position_of(std::uint32_t row, std::uint32_t column) { return (row << 8) | column; }

// `strings` as chunks of CELL_CHUNK_SIZE.
std::vector<std::span<const std::uint32_t>> as_chunks(const std::vector<std::uint32_t>& strings)
{
    std::vector<std::span<const std::uint32_t>> chunks;
    for (std::size_t start = 0; start < strings.size(); start += CELL_CHUNK_SIZE) {
        chunks.emplace_back(strings.data() + start, std::min(CELL_CHUNK_SIZE, strings.size() - start));
    }
    return chunks;
}

} // namespace

CellEntry CellSequence::operator[](std::size_t i) const
{
    const auto in_run = [this, i](std::size_t run) {
        return _runs[run].first <= i && (run + 1 == _runs.size() || i < _runs[run + 1].first);
    };
    if (!in_run(_run)) {
        if (_run + 1 < _runs.size() && in_run(_run + 1)) {
            ++_run;
        } else {
            const auto after = std::upper_bound(_runs.begin(), _runs.end(), i,
                                                [](std::size_t place, const CellRun& run) { return place < run.first; });
            _run = static_cast<std::size_t>(after - _runs.begin()) - 1;
        }
    }
    const CellRun& run = _runs[_run];
    return {run.position + static_cast<std::uint32_t>(i - run.first),
            _chunks[i >> CELL_CHUNK_BITS][i & (CELL_CHUNK_SIZE - 1)]};
}

void CellList::push(std::uint32_t position, std::uint32_t string)
{
    const std::size_t offset = _size & (CELL_CHUNK_SIZE - 1);
    const bool new_run = _size == 0 || position != _last_position + 1;
    // Room first, so nothing below can fail halfway.
    if (new_run && _runs.size() == _runs.capacity()) {
        _runs.reserve(std::max<std::size_t>(16, 2 * _runs.size()));
    }
    if (offset == 0) {
        _chunks.reserve(_chunks.size() + 1);
        _chunks.push_back(std::unique_ptr<std::uint32_t[]>(new std::uint32_t[CELL_CHUNK_SIZE]));
    }
    if (new_run) {
        _runs.push_back({position, static_cast<std::uint32_t>(_size)});
    }
    _chunks.back()[offset] = string;
    ++_size;
    _last_position = position;
}

void CellList::set(std::uint32_t row, std::uint32_t column, std::uint32_t string)
{
    const std::uint32_t position = position_of(row, column);
    const bool in_order = _size == 0 || _last_position < position;
    push(position, string);
    _ordered = _ordered && in_order;
}

void CellList::erase(std::uint32_t row, std::uint32_t column)
{
    const std::uint32_t position = position_of(row, column);
    if (_size == 0 || (_ordered && _last_position < position)) {
        return; // nothing was written there yet
    }
    push(position, CellEntry::ERASED);
    _ordered = false;
}

CellSequence CellList::in_order(CellScratch& scratch) const
{
    if (_ordered) {
        std::vector<std::span<const std::uint32_t>> chunks;
        for (std::size_t c = 0; c < _chunks.size(); ++c) {
            chunks.emplace_back(_chunks[c].get(), std::min(CELL_CHUNK_SIZE, _size - c * CELL_CHUNK_SIZE));
        }
        return {_runs, std::move(chunks), _size};
    }
    std::vector<CellEntry>& entries = scratch.entries;
    entries.clear();
    entries.reserve(_size);
    for (std::size_t r = 0; r < _runs.size(); ++r) {
        const std::size_t end = r + 1 < _runs.size() ? _runs[r + 1].first : _size;
        for (std::size_t i = _runs[r].first; i < end; ++i) {
            entries.push_back({_runs[r].position + static_cast<std::uint32_t>(i - _runs[r].first), string_at(i)});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CellEntry& a, const CellEntry& b) { return a.position < b.position; });
    // Of equal positions, the last one in the sorted run was written last.
    scratch.runs.clear();
    scratch.strings.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool last_of_position = i + 1 == entries.size() || entries[i + 1].position != entries[i].position;
        if (!last_of_position || entries[i].string == CellEntry::ERASED) {
            continue;
        }
        if (scratch.strings.empty() || entries[i].position != scratch.runs.back().position +
                                                                   (scratch.strings.size() - scratch.runs.back().first)) {
            scratch.runs.push_back({entries[i].position, static_cast<std::uint32_t>(scratch.strings.size())});
        }
        scratch.strings.push_back(entries[i].string);
    }
    entries = {}; // the sorted copy is not needed any more
    return {scratch.runs, as_chunks(scratch.strings), scratch.strings.size()};
}

} // namespace vx::xls
