#pragma once
// A table as every export writes it: one header line and rows of cells, each cell the text the
// window shows and, where the window shows a measured number, that number with its unit's
// decimals. The .xls writer writes the texts; writers that keep numbers (.xlsx, CSV, JSON) use
// the number and format it with the decimals. Free of Qt and of any file format.
#include <optional>
#include <string>
#include <vector>

namespace vx::records {

struct SheetCell {
    std::string text;             // UTF-8, exactly as the table shows it
    std::optional<double> number; // set only for a measured number (not for sentinels or names)
    int decimals = 0;             // the unit's decimals; meaningful only with `number`
};

struct Sheet {
    std::vector<std::string> header;          // column titles, each on one line
    std::vector<std::vector<SheetCell>> rows; // every row has header.size() cells
};

} // namespace vx::records
