#pragma once
// Named workbooks for the round-trip tests: the writes to make and the cells to expect.
#include "readback.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vx::xls::test {

struct CellWrite {
    std::size_t sheet;
    std::uint32_t row;
    std::uint32_t column;
    std::string text;
};

struct Fixture {
    std::string name;
    std::vector<std::string> sheet_names;
    std::vector<CellWrite> writes; // in this order; a later write to a cell wins, empty text clears it

    // What a reader should find: every sheet, each non-empty cell once, row-major.
    [[nodiscard]] std::vector<SheetReading> expected() const;
    // Writes the workbook with the library under test.
    void save(const std::filesystem::path& file) const;
};

// Names the fixture in test output instead of dumping its bytes.
void PrintTo(const Fixture& fixture, std::ostream* out);

std::vector<Fixture> all_fixtures();
Fixture fixture_named(const std::string& name);

// The largest sheet the program exports: 65,536 rows (header included) by 35 columns. Its
// 2.3 million cells are made on the fly rather than kept as a fixture.
inline constexpr std::uint32_t LARGEST_SHEET_COLUMNS = 35;
std::string largest_sheet_text(std::uint32_t row, std::uint32_t column);
void save_largest_sheet(const std::filesystem::path& file);

// Texts used across fixtures.
std::string repeat(const std::string& piece, std::size_t times);
inline const std::string EMOJI = "\xF0\x9F\x98\x80"; // U+1F600, a surrogate pair in UTF-16

} // namespace vx::xls::test
