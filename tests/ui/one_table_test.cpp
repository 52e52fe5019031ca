// The same records read the same everywhere: the window's records, spectral and figures tables,
// and every file format (read back by readers we did not write) show the cells of the one
// record table, for records that hold every sentinel kind, values that are not finite, ties
// and extreme magnitudes.
#include "colour/figure_table.h"
#include "export/formats.h"
#include "records/columns.h"
#include "records/record_tables.h"
#include "ui/records_model.h"
#include "ui/spectrum_colour_view.h"
#include "ui/spectrum_figures_panel.h"
#include "ui/spectrum_model.h"

#include "export_readback.h"
#include "readback.h"
#include "sim/sim_record.h"
#include "support/qt_app.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using records::Language;

// Unit number = position; "lx" and "K" where the layout expects them, decimals 0 to 3.
config::UnitCatalogue units()
{
    config::UnitCatalogue catalogue;
    for (int i = 0; i < 60; ++i)
        catalogue.push_back({i, i == 0 ? "lx" : i == 4 ? "K" : "u" + std::to_string(i), i % 4});
    return catalogue;
}

// Family 4 in its illuminance mode: names, a layout with every kind of cell, and a spectrum.
records::RecordSet tricky_records()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<sim::SimRecord> records(4);
    for (std::size_t j = 0; j < 31; ++j)
        for (sim::SimRecord& r : records)
            r.slot(15 + j, 0.5 + 0.03125 * static_cast<double>(j)); // ties at every shown decimal
    // Every sentinel kind, in the measurements and in the spectrum.
    records[0].slot(0, protocol::NO_DATA).slot(6, protocol::NO_FLASH).slot(7, protocol::HAS_FLASH);
    records[0].slot(18, protocol::NO_DATA).named("No");
    // Values that are not finite, in both.
    records[1].slot(0, nan).slot(1, inf).slot(2, -inf).slot(20, nan).named("a,b \"c\"");
    // Ties and extreme magnitudes.
    records[2].slot(0, 2.5).slot(1, 0.25).slot(2, 0.125).slot(3, 0.0625).slot(4, 3.4e38).slot(5, -0.0);
    records[2].slot(6, 1e-38).slot(7, -1e-7).slot(10, 82.5).named("=1+2");
    // A warm light whose meter readings sit beside the figures.
    records[3].slot(0, 500.0).slot(4, 2700.0).slot(10, 95.0);
    for (std::size_t j = 0; j < 31; ++j)
        records[3].slot(15 + j, 0.2 + 0.05 * static_cast<double>(j));

    records::RecordSet set{{1234, 5, 100, 3, 3}, records::find_family(4), protocol::UnitNumbers(60, 0), 0, {}};
    for (int i = 0; i < 60; ++i)
        set.unit_numbers[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    std::vector<protocol::Bytes> raw;
    std::vector<std::string> names;
    for (const sim::SimRecord& r : records) {
        raw.emplace_back(r.bytes.begin(), r.bytes.end());
        names.push_back(r.name);
    }
    const config::ProbeTable no_probes;
    records::ProbeNamer probes(no_probes);
    records::append_read(set, raw, names, probes);
    return set;
}

std::string text_at(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString().toStdString();
}

class OneTable : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        qt_app();
        ASSERT_TRUE(folder.isValid());
    }
    fs::path file(const std::string& name) const { return fs::path(folder.filePath(QString::fromStdString(name)).toStdString()); }

    const records::RecordSet set = tricky_records();
    const config::UnitCatalogue catalogue = units();
    QTemporaryDir folder;
};

TEST_P(OneTable, theWindowsTablesShowTheCellsOfTheRecordTable)
{
    const Language language = GetParam();
    const records::RecordsTable records_table(set, catalogue, language);
    ui::RecordsModel records_model(catalogue);
    records_model.set_language(language);
    QStringList headers;
    const auto titles = records::column_headers(set.family, set.mode, set.unit_numbers, catalogue, language);
    for (const std::string& title : titles.value())
        headers << QString::fromStdString(title);
    records_model.set_headers(headers << QStringLiteral("operation"));
    records_model.set_context(set.family, set.unit_numbers, set.mode);
    records_model.append(set.records);
    for (std::size_t r = 0; r < records_table.rows(); ++r)
        for (std::size_t c = 0; c < records_table.column_count(); ++c)
            EXPECT_EQ(text_at(records_model, static_cast<int>(r), static_cast<int>(c)), records_table.text(r, c))
                << "records row " << r << " column " << c;

    const records::SpectrumTable spectrum_table(set, catalogue, language);
    ui::SpectrumModel spectrum_model(*set.family, catalogue, language);
    spectrum_model.set_unit_numbers(set.unit_numbers);
    ui::SpectrumCurves curves;
    for (const records::Record& record : set.records)
        curves.push_back(ui::curve_of(*records::spectrum_of(set, record), QString::fromStdString(record.name),
                                      colour::record_readings(set, record, catalogue)));
    spectrum_model.append(curves);
    for (std::size_t r = 0; r < spectrum_table.rows(); ++r)
        for (std::size_t c = 0; c < spectrum_table.column_count(); ++c)
            EXPECT_EQ(text_at(spectrum_model, static_cast<int>(r) + 1, static_cast<int>(c)), spectrum_table.text(r, c))
                << "spectral row " << r << " column " << c;

    // The figures panel: one column per curve, one row per figure; "—" where the table has none,
    // and a comparison with the meter only between two numbers.
    const colour::FiguresTable figures(set, catalogue, language);
    QWidget chart;
    ui::SpectrumColourView view(language, chart);
    std::vector<ui::CurveRecord> curve_records;
    for (const ui::SpectrumCurve& curve : spectrum_model.curves())
        curve_records.push_back({QString::number(curve.number), curve.readings.illuminance_lx, curve.readings.cct_k,
                                 curve.readings.ra, curve.readings.ppfd, curve.readings.spectrum_unit});
    view.show_curves(spectrum_model.curves(), curve_records);
    const QAbstractItemModel& panel = view.figures().model();
    ASSERT_EQ(panel.columnCount(), static_cast<int>(figures.rows()));
    // Panel rows are the figures in the catalogue's order, then the flags; an estimate's row holds
    // its spread as well, with its mark and unit around the table's number.
    std::vector<std::size_t> shown_columns;
    for (const colour::FigureInfo& info : colour::figure_catalogue())
        shown_columns.push_back(colour::FiguresTable::figure_column(info.figure));
    for (std::size_t f = colour::FiguresTable::narrow_lines_column(); f < figures.column_count(); ++f)
        shown_columns.push_back(f);
    ASSERT_EQ(panel.rowCount(), static_cast<int>(shown_columns.size()));
    for (std::size_t r = 0; r < figures.rows(); ++r) {
        for (std::size_t row = 0; row < shown_columns.size(); ++row) {
            const std::size_t f = shown_columns[row];
            const std::string shown = text_at(panel, static_cast<int>(row), static_cast<int>(r));
            const std::string cell = figures.text(r, f);
            if (cell.empty())
                EXPECT_EQ(shown, "—") << "figure " << f << " of curve " << r;
            else
                EXPECT_NE(shown.find(cell), std::string::npos) << shown << " | figure " << f << " of curve " << r;
            EXPECT_EQ(shown.find("nan"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("inf"), std::string::npos) << shown;
        }
    }
    EXPECT_TRUE(figures.cell(0, 0).kind == records::CellKind::sentinel) << "a sentinel in the spectrum: no figures";
    EXPECT_EQ(figures.cell(1, 0).kind, records::CellKind::empty) << "a value that is not finite: no figures";
    EXPECT_EQ(figures.cell(2, 0).kind, records::CellKind::number);
}

TEST_P(OneTable, everyFileFormatHoldsTheCellsOfTheRecordTable)
{
    using exports::test::Reader;
    const Language language = GetParam();
    const records::RecordsTable table(set, catalogue, language);
    const colour::FiguresTable figures(set, catalogue, language, colour::FiguresTable::Note::with);
    const records::JoinedTable with_figures(table, figures);

    exports::format_by_id("csv")->save(with_figures, file("records.csv"));
    const exports::test::Reading csv = exports::test::read_back(Reader::python_csv, file("records.csv"));
    exports::format_by_id("xlsx")->save(table, file("records.xlsx"));
    const exports::test::Reading xlsx = exports::test::read_back(Reader::openpyxl, file("records.xlsx"));
    exports::format_by_id("xls")->save(table, file("records.xls"));
    const auto xls = xls::test::read_back(xls::test::Reader::xlrd, file("records.xls"));
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> xls_cells;
    for (const auto& cell : xls.sheets.at(0).cells)
        xls_cells[{cell.row, cell.column}] = cell.text;

    for (std::size_t c = 0; c < with_figures.column_count(); ++c)
        EXPECT_EQ(csv.cells.at({0, static_cast<int>(c)}).text, with_figures.columns()[c].sheet_title);
    for (std::size_t r = 0; r < table.rows(); ++r) {
        const int row = static_cast<int>(r) + 1;
        for (std::size_t c = 0; c < with_figures.column_count(); ++c) {
            // The one name a spreadsheet would take for a formula is written as text.
            const std::string text = with_figures.text(r, c);
            const std::string expected = text == "=1+2" ? "'=1+2" : text;
            EXPECT_EQ(csv.cells.at({row, static_cast<int>(c)}).text, expected) << "csv " << r << "," << c;
        }
        for (std::size_t c = 0; c < table.column_count(); ++c) {
            const std::string text = table.text(r, c);
            const auto found = xls_cells.find({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(c)});
            EXPECT_EQ(found == xls_cells.end() ? std::string() : found->second, text) << "xls " << r << "," << c;
            const auto at = xlsx.cells.find({row, static_cast<int>(c)});
            if (const auto number = table.number(r, c)) {
                ASSERT_NE(at, xlsx.cells.end()) << "xlsx " << r << "," << c;
                EXPECT_TRUE(at->second.is_number) << "xlsx " << r << "," << c;
                // A spreadsheet keeps 15 to 17 significant digits (3.4e38 shown in full has 39).
                EXPECT_NEAR(at->second.number, *number, std::abs(*number) * 1e-15) << "xlsx " << r << "," << c;
            } else if (!text.empty()) {
                ASSERT_NE(at, xlsx.cells.end()) << "xlsx " << r << "," << c;
                EXPECT_EQ(at->second.text, text) << "xlsx " << r << "," << c;
            }
        }
    }

    // JSON, checked against a CSV of the same table by a reader of its own.
    exports::format_by_id("json")->save(table, file("records.json"));
    exports::format_by_id("csv")->save(table, file("plain.csv"));
    const std::string check = std::string(VX_PYTHON3) + " " + VX_JSON_CHECK + " '" + file("records.json").string() + "' '" +
                              file("plain.csv").string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
    std::ifstream json(file("records.json"));
    const std::string text((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"value\":-0.0,\"text\":\"-0.0\""), std::string::npos) << "a negative zero keeps its sign";
    EXPECT_EQ(text.find("\"value\":-0,"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, OneTable, ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) { return info.param == Language::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace vx::test
