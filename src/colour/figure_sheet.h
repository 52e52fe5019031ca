#pragma once
// The colour figures as table columns in the program's language: the titles ("≈" before an
// estimate, the unit in brackets), each record's cells (a number with its decimals, or "—"),
// and the note that says why the estimates are estimates. The window's figures table and the
// files written with figures (CSV, JSON) share these.
#include "colour/figures.h"
#include "records/language.h"
#include "records/sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx::colour {

// "≈ CCT (K)", "Peak wavelength (nm)", "≈ x".
std::string figure_heading(const FigureInfo& info, records::Language language);

// One heading per figure of the catalogue, then the narrow-lines flag.
std::vector<std::string> figure_headings(records::Language language);

// The cells that go under those headings for one spectrum.
std::vector<records::SheetCell> figure_cells(const SpectrumMetrics& metrics, records::Language language);

// Adds the figure columns to `sheet`: the headings after its header, and the cells of
// `metrics[r]` after row r. `metrics` has one entry per row.
void append_figure_columns(records::Sheet& sheet, const std::vector<SpectrumMetrics>& metrics,
                           records::Language language);

} // namespace vx::colour
