#pragma once
// The cells of one sheet as the writer keeps them: a position and a shared-string index.
//
// A sheet is written row by row, column by column, so its positions come in stretches of
// consecutive numbers. The list keeps each stretch's first position once and then only the
// string index of every cell: about four bytes a cell instead of eight.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vx::xls {

struct CellEntry {
    std::uint32_t position; // row * 256 + column: row-major order is numeric order
    std::uint32_t string;   // index into the string pool, or ERASED

    static constexpr std::uint32_t ERASED = 0xFFFFFFFF;
    [[nodiscard]] std::uint32_t row() const { return position >> 8; }
    [[nodiscard]] std::uint16_t column() const { return static_cast<std::uint16_t>(position & 0xFF); }
};

// Cells at consecutive positions: the position of the first and its place in the list.
struct CellRun {
    std::uint32_t position;
    std::uint32_t first;
};

inline constexpr std::size_t CELL_CHUNK_BITS = 17;
inline constexpr std::size_t CELL_CHUNK_SIZE = std::size_t{1} << CELL_CHUNK_BITS; // string indices per chunk

// A sheet's cells in row-major order, read by place, mostly front to back.
class CellSequence {
public:
    // Every chunk but the last holds exactly CELL_CHUNK_SIZE indices; runs are in order of place.
    CellSequence(std::span<const CellRun> runs, std::vector<std::span<const std::uint32_t>> chunks, std::size_t size)
        : _runs(runs), _chunks(std::move(chunks)), _size(size)
    {
    }
    [[nodiscard]] std::size_t size() const { return _size; }
    [[nodiscard]] bool empty() const { return _size == 0; }
    [[nodiscard]] CellEntry operator[](std::size_t i) const;
    [[nodiscard]] CellEntry front() const { return (*this)[0]; }
    [[nodiscard]] CellEntry back() const { return (*this)[_size - 1]; }

private:
    std::span<const CellRun> _runs;
    std::vector<std::span<const std::uint32_t>> _chunks;
    std::size_t _size;
    mutable std::size_t _run = 0; // the run of the last cell read: the next read is usually in it
};

// What a sheet written out of order needs while it is put in order.
struct CellScratch {
    std::vector<CellEntry> entries;
    std::vector<CellRun> runs;
    std::vector<std::uint32_t> strings;
};

// Cells in the order they were written. Writes in row-major order (the usual case) are kept as
// they come; anything else is put in order when the sheet is saved. The indices live in chunks
// that are never moved, so a growing sheet never holds an old and a new copy of its cells.
class CellList {
public:
    void set(std::uint32_t row, std::uint32_t column, std::uint32_t string);
    void erase(std::uint32_t row, std::uint32_t column);

    // One entry per occupied position in row-major order, the last write to a position
    // winning. Uses `scratch` only when the writes came out of order.
    [[nodiscard]] CellSequence in_order(CellScratch& scratch) const;

private:
    void push(std::uint32_t position, std::uint32_t string);
    [[nodiscard]] std::uint32_t string_at(std::size_t i) const
    {
        return _chunks[i >> CELL_CHUNK_BITS][i & (CELL_CHUNK_SIZE - 1)];
    }

    std::vector<std::unique_ptr<std::uint32_t[]>> _chunks;
    std::vector<CellRun> _runs;
    std::size_t _size = 0;
    std::uint32_t _last_position = 0;
    bool _ordered = true; // every entry's position above the one before
};

struct SheetContent {
    std::u16string name;
    CellSequence cells; // as from CellList::in_order
};

} // namespace vx::xls
