#pragma once
// The cells of one sheet as the writer keeps them: a position and a shared-string index.
#include <cstdint>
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

// Cells in the order they were written. Writes in row-major order (the usual case) are kept
// as they come; anything else is put in order when the sheet is saved.
class CellList {
public:
    void set(std::uint32_t row, std::uint32_t column, std::uint32_t string);
    void erase(std::uint32_t row, std::uint32_t column);

    // One entry per occupied position in row-major order, the last write to a position
    // winning. Uses `scratch` only when the writes came out of order.
    [[nodiscard]] std::span<const CellEntry> in_order(std::vector<CellEntry>& scratch) const;

private:
    std::vector<CellEntry> _cells;
    bool _ordered = true; // every entry's position above the one before
};

struct SheetContent {
    std::u16string name;
    std::span<const CellEntry> cells; // as from CellList::in_order
};

} // namespace vx::xls
