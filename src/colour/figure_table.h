#pragma once
// The colour figures as a table, one row per spectrum: one column per figure of the catalogue,
// after each estimate a column with its spread ("± CCT (K)", keyed "cct_k_spread"), then the
// flags (narrow lines, negative values or noise, peak at the range edge) and, for files, a
// column titled with the sentence that says why the estimates are estimates. A spectrum holding
// a sentinel or a value that is not a finite number has no figures: its cells are the sentinel
// (read as nothing) or empty. A figure that needs light above 700 nm reads so in words.
#include "colour/figures.h"
#include "config/tables.h"
#include "records/record_set.h"
#include "records/record_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::colour {

// "≈ CCT (K)", "Peak wavelength (nm)", "≈ x", "≥ YPFD (µmol/m²/s)".
std::string figure_heading(const FigureInfo& info, records::Language language);
// "± CCT (K)": the heading of an estimate's spread.
std::string spread_heading(const FigureInfo& info, records::Language language);

// The figures of one spectrum, and the sentinel that kept it from having any.
struct FigureRow {
    SpectrumMetrics metrics;
    std::optional<protocol::Sentinel> sentinel;
};

// The figures of a record: none for a spectrum that misses a point; the DLI for `photoperiod_h`.
FigureRow record_figure_row(const records::RecordSet& set, const records::Record& record,
                            const config::UnitCatalogue& units, std::optional<double> photoperiod_h = {});

class FiguresTable final : public records::RecordTable {
public:
    enum class Note { without, with };
    FiguresTable(std::vector<FigureRow> rows, records::Language language, Note note = Note::without);
    // The figures of every record of the set.
    FiguresTable(const records::RecordSet& set, const config::UnitCatalogue& units, records::Language language,
                 Note note = Note::without, std::optional<double> photoperiod_h = {});

    std::size_t rows() const override { return _rows.size(); }
    records::Cell cell(std::size_t row, std::size_t column) const override;
    const FigureRow& row(std::size_t row) const { return _rows.at(row); }

    // Where a figure, its spread and the flags are.
    static std::size_t figure_column(Figure figure);
    static std::optional<std::size_t> spread_column(Figure figure); // estimates only
    static std::size_t narrow_lines_column();
    static std::size_t negative_values_column();
    static std::size_t peak_at_edge_column();

private:
    std::vector<FigureRow> _rows;
};

} // namespace vx::colour
