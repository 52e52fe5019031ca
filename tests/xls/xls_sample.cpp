// Writes one of the test workbooks and the cells a reader should find in it, for checking the
// writer with readers that are not part of the test run (scripts/check-xls-libreoffice.sh).
//
// Usage: xls_sample <fixture> <workbook.xls> <expected.txt>
//   <fixture> is one of the round-trip fixtures or "largest"; the expected cells of the first
//   sheet are written as lines "cell <row> <column> <hex of UTF-8 text>".
#include "fixtures.h"

#include "xls/workbook.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iomanip>

namespace {

using namespace vx::xls::test;

void write_cell(std::ofstream& out, std::uint32_t row, std::uint32_t column, const std::string& text)
{
    out << "cell " << row << ' ' << column << ' ';
    for (unsigned char byte : text) {
        out << std::hex << std::setw(2) << std::setfill('0') << unsigned{byte} << std::dec;
    }
    out << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <fixture|largest> <workbook.xls> <expected.txt>\n", argv[0]);
        return 2;
    }
    try {
        const std::string name = argv[1];
        std::ofstream expected(argv[3], std::ios::binary);
        if (name == "largest") {
            save_largest_sheet(argv[2]);
            for (std::uint32_t row = 0; row < vx::xls::MAX_ROWS; ++row) {
                for (std::uint32_t column = 0; column < LARGEST_SHEET_COLUMNS; ++column) {
                    write_cell(expected, row, column, largest_sheet_text(row, column));
                }
            }
        } else {
            const Fixture fixture = fixture_named(name);
            fixture.save(argv[2]);
            const std::vector<SheetReading> sheets = fixture.expected();
            for (const CellText& cell : sheets.at(0).cells) {
                write_cell(expected, cell.row, cell.column, cell.text);
            }
        }
        return expected ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xls_sample: %s\n", e.what());
        return 1;
    }
}
