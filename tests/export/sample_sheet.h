#pragma once
// A records table with everything a writer must get right: Chinese titles and units, numbers
// with 0 to 4 decimals (a tie that the table rounds to even, a negative zero, a value no
// spreadsheet holds as a number), the sentinels, and names with commas, quotes, line breaks,
// accents and a leading "=". Each cell carries what a file must show for it, written out here
// rather than worked out by the code under test.
#include "records/record_table.h"

#include <optional>
#include <string>
#include <vector>

namespace vx::exports::test {

struct SampleCell {
    records::Cell cell;
    std::string text;                 // a text cell's text
    std::string shown;                // the text a file shows
    std::optional<double> shown_number; // the number a spreadsheet holds, where it holds one
};

SampleCell text_cell(std::string text);
SampleCell number_cell(double value, std::string shown, std::optional<double> shown_number);
SampleCell sentinel_cell(protocol::Sentinel kind, std::string shown);

// A table kept cell by cell; its rows may be changed before it is written.
class SampleTable final : public records::RecordTable {
public:
    SampleTable(std::vector<records::TableColumn> columns, std::vector<std::vector<SampleCell>> rows);
    std::size_t rows() const override { return cells.size(); }
    records::Cell cell(std::size_t row, std::size_t column) const override;

    std::vector<std::vector<SampleCell>> cells;
};

// A column of measured numbers with `decimals`, or of texts without.
records::TableColumn sample_column(std::string title, std::optional<int> decimals);

SampleTable sample_sheet();

// `rows` rows of a name and two numbers, for sizes beyond an .xls sheet.
SampleTable long_sheet(std::size_t rows);

// `rows` rows without cells under one title: only their number matters.
class EmptyRows final : public records::RecordTable {
public:
    explicit EmptyRows(std::size_t rows);
    std::size_t rows() const override { return _rows; }
    records::Cell cell(std::size_t, std::size_t) const override { return {}; }

private:
    std::size_t _rows;
};

} // namespace vx::exports::test
