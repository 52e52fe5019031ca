#pragma once
// A records table with everything a writer must get right: Chinese titles and units, numbers
// with 0 to 4 decimals (a tie that the table rounds to even, a negative zero, a value no
// spreadsheet holds as a number), the sentinel texts, and names with commas, quotes, line
// breaks, accents and a leading "=".
#include "records/sheet.h"

#include <string>

namespace vx::exports::test {

records::SheetCell text_cell(std::string text);
records::SheetCell number_cell(std::string text, double number, int decimals);

records::Sheet sample_sheet();

// `rows` rows of a name and two numbers, for sizes beyond an .xls sheet.
records::Sheet long_sheet(std::size_t rows);

} // namespace vx::exports::test
