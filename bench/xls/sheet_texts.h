#pragma once
// The two sheets every writer in the benchmark writes, cell for cell: the same texts are made by
// the peers in Python, Perl and C (bench/xls/peer_*), so keep the formulas in step.
//
// Row 0 holds the titles "列<c> (lx)"; rows 1..n hold either
//   typical:  "记录<r>", "无频闪" every seventh row else "有频闪", then numbers with two
//             decimals from a fixed scramble of row and column (up to 100,000 distinct values);
//   distinct: "r<r>c<c> 照度", every cell different (the worst case for the shared strings).
#include <cstdint>
#include <string>

namespace vx::bench {

inline constexpr std::uint32_t SHEET_COLUMNS = 34; // the widest table the program exports

inline std::string title_text(std::uint32_t column) { return "列" + std::to_string(column) + " (lx)"; }

inline std::string typical_text(std::uint32_t row, std::uint32_t column)
{
    if (column == 0)
        return "记录" + std::to_string(row);
    if (column == 1)
        return row % 7 == 0 ? "无频闪" : "有频闪";
    const std::uint32_t value = (row * 2654435761u + column * 40503u) % 100000u;
    return std::to_string(value / 100) + "." + std::to_string(value % 100 / 10) + std::to_string(value % 10);
}

inline std::string distinct_text(std::uint32_t row, std::uint32_t column)
{
    return "r" + std::to_string(row) + "c" + std::to_string(column) + " 照度";
}

} // namespace vx::bench
