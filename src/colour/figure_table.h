#pragma once
// The colour figures as a table, one row per spectrum and one column per figure of the
// catalogue, then the narrow-lines flag and, for files, a column titled with the sentence that
// says why the estimates are estimates. A spectrum holding a sentinel or a value that is not a
// finite number has no figures: its cells are the sentinel (read as nothing) or empty.
#include "colour/figures.h"
#include "config/tables.h"
#include "records/record_set.h"
#include "records/record_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::colour {

// "≈ CCT (K)", "Peak wavelength (nm)", "≈ x".
std::string figure_heading(const FigureInfo& info, records::Language language);

// The figures of one spectrum, and the sentinel that kept it from having any.
struct FigureRow {
    SpectrumMetrics metrics;
    std::optional<protocol::Sentinel> sentinel;
};

// The figures of a record: none for a spectrum that misses a point.
FigureRow record_figure_row(const records::RecordSet& set, const records::Record& record,
                            const config::UnitCatalogue& units);

class FiguresTable final : public records::RecordTable {
public:
    enum class Note { without, with };
    FiguresTable(std::vector<FigureRow> rows, records::Language language, Note note = Note::without);
    // The figures of every record of the set.
    FiguresTable(const records::RecordSet& set, const config::UnitCatalogue& units, records::Language language,
                 Note note = Note::without);

    std::size_t rows() const override { return _rows.size(); }
    records::Cell cell(std::size_t row, std::size_t column) const override;
    const FigureRow& row(std::size_t row) const { return _rows.at(row); }

    // The column of the narrow-lines flag, after the figures.
    static constexpr std::size_t NARROW_LINES_COLUMN = FIGURE_COUNT;

private:
    std::vector<FigureRow> _rows;
};

} // namespace vx::colour
