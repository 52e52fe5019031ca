#pragma once
// The cells of one sheet as the writer keeps them: a position and a shared-string index.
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

// Cells in chunks of a fixed size, read by position: what a sheet hands to the stream writer.
class CellSequence {
public:
    static constexpr std::size_t CHUNK_BITS = 16;
    static constexpr std::size_t CHUNK_SIZE = std::size_t{1} << CHUNK_BITS;

    // Every chunk but the last holds exactly CHUNK_SIZE cells.
    CellSequence(std::vector<std::span<const CellEntry>> chunks, std::size_t size)
        : _chunks(std::move(chunks)), _size(size)
    {
    }
    [[nodiscard]] std::size_t size() const { return _size; }
    [[nodiscard]] bool empty() const { return _size == 0; }
    [[nodiscard]] const CellEntry& operator[](std::size_t i) const { return _chunks[i >> CHUNK_BITS][i & (CHUNK_SIZE - 1)]; }
    [[nodiscard]] const CellEntry& front() const { return (*this)[0]; }
    [[nodiscard]] const CellEntry& back() const { return (*this)[_size - 1]; }

private:
    std::vector<std::span<const CellEntry>> _chunks;
    std::size_t _size;
};

// Cells in the order they were written. Writes in row-major order (the usual case) are kept
// as they come; anything else is put in order when the sheet is saved. Kept in chunks that are
// never moved, so a growing sheet never holds an old and a new copy of its cells.
class CellList {
public:
    void set(std::uint32_t row, std::uint32_t column, std::uint32_t string);
    void erase(std::uint32_t row, std::uint32_t column);

    // One entry per occupied position in row-major order, the last write to a position
    // winning. Uses `scratch` only when the writes came out of order.
    [[nodiscard]] CellSequence in_order(std::vector<CellEntry>& scratch) const;

private:
    void push(CellEntry entry);

    std::vector<std::unique_ptr<CellEntry[]>> _chunks;
    std::size_t _size = 0;
    std::uint32_t _last_position = 0;
    bool _ordered = true; // every entry's position above the one before
};

struct SheetContent {
    std::u16string name;
    CellSequence cells; // as from CellList::in_order
};

} // namespace vx::xls
