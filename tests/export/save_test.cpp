// Saving in every table format: the file appears whole or the old one stays.
#include "export/export_error.h"
#include "export/formats.h"

#include "readback.h"
#include "sample_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx::exports::test {
namespace {

namespace fs = std::filesystem;
using xls::test::ScratchFolder;

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Each format by its id, so test names read "xls", not a row's bytes.
class SaveEveryFormat : public ::testing::TestWithParam<std::string> {
protected:
    const ExportFormat& format() const { return *format_by_id(GetParam()); }
    fs::path file_in(const ScratchFolder& folder) const
    {
        return folder / ("records" + std::string(format().suffixes[0]));
    }
};

TEST_P(SaveEveryFormat, replacesAnOlderFileOfTheSameName)
{
    ScratchFolder folder("save-replace");
    const fs::path file = file_in(folder);
    put(file, "older");
    format().save(sample_sheet(), file);
    EXPECT_NE(bytes_of(file), "older");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
}

TEST_P(SaveEveryFormat, aFailureLeavesTheOlderFileAndNoTemporaryFile)
{
    const struct {
        const char* name;
        std::function<void(SampleTable&)> spoil;
        WriteProgress progress;
    } cases[] = {
        {"a name that is not UTF-8", [](SampleTable& sheet) { sheet.cells.back()[0] = text_cell("bad \xC3\x28"); }, {}},
        {"a break from the progress",
         [](SampleTable&) {},
         [](std::size_t done, std::size_t) {
             if (done == 3) {
                 throw std::runtime_error("interrupted");
             }
         }},
        // Every row written and the file complete: a stop asked for now still leaves no file.
        {"a break at the last word before the file takes its name",
         [](SampleTable&) {},
         [calls = std::make_shared<std::size_t>(0)](std::size_t done, std::size_t total) {
             if (done == total && ++*calls == 2) {
                 throw std::runtime_error("interrupted");
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("save-fail");
        const fs::path file = file_in(folder);
        put(file, "older");
        SampleTable sheet = sample_sheet();
        c.spoil(sheet);
        EXPECT_THROW(format().save(sheet, file, c.progress), ExportError);
        EXPECT_EQ(bytes_of(file), "older");
        EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
    }
}

TEST_P(SaveEveryFormat, aFolderThatDoesNotExistIsAnExportError)
{
    ScratchFolder folder("save-nofolder");
    EXPECT_THROW(format().save(sample_sheet(), folder / "missing" / "records.x"), ExportError);
}

// Nothing of a save goes to the system's temporary folder: a full or missing one fails no
// export, and a kill leaves nothing there.
TEST_P(SaveEveryFormat, needsNothingOfTheTemporaryFolder)
{
    ScratchFolder folder("save-no-tmpdir");
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", (folder / "no-such-folder").c_str(), 1); // as good as a full one
    const fs::path file = file_in(folder);
    EXPECT_NO_THROW(format().save(sample_sheet(), file));
    old ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveEveryFormat, ::testing::Values("xls", "xlsx", "csv"),
                         [](const auto& info) { return info.param; });

TEST(SaveSizes, aTableBeyondTheRowsOfASheetIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* format;
        std::size_t rows;
    } cases[] = {{"xls", 65536}, {"xlsx", 1048576}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ScratchFolder folder("save-size");
        EXPECT_THROW(format_by_id(c.format)->save(EmptyRows(c.rows), folder / "big"), ExportError);
        EXPECT_TRUE(folder.entries().empty());
    }
}

TEST(SaveXls, theTableIsWrittenAsTextsInSheet1ForExcel97)
{
    ScratchFolder folder("save-xls");
    const SampleTable sheet = sample_sheet();
    format_by_id("xls")->save(sheet, folder / "records.xls");
    const auto book = xls::test::read_back(xls::test::Reader::xlrd, folder / "records.xls");
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "Sheet1");
    std::vector<xls::test::CellText> expected;
    for (std::size_t c = 0; c < sheet.column_count(); ++c) {
        expected.push_back({0, static_cast<std::uint32_t>(c), sheet.columns()[c].sheet_title});
    }
    for (std::size_t r = 0; r < sheet.rows(); ++r) {
        for (std::size_t c = 0; c < sheet.column_count(); ++c) {
            if (!sheet.cells[r][c].shown.empty()) {
                expected.push_back({static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c), sheet.cells[r][c].shown});
            }
        }
    }
    EXPECT_EQ(book.sheets[0].cells, expected);
}

TEST(FileFormats, theSuffixOrTheIdPicksTheFormatInAnyLetterCase)
{
    const struct {
        const char* file;
        const char* format; // nullptr: none
    } suffixes[] = {{"a/b.XLSX", "xlsx"}, {"data.Csv", "csv"}, {"data.xls", "xls"}, {"data.json", "json"},
                    {"r.SPDX", "spdx"},  {"r.zip", "spdx"},    {"r.cgats", "cgats"},   {"report.pdf", "pdf"},
                    {"data.txt", nullptr}, {"data", nullptr}, {".xlsx", nullptr}}; // a hidden file's name, no suffix
    for (const auto& c : suffixes) {
        const ExportFormat* found = format_by_suffix(c.file);
        EXPECT_EQ(found ? found->id : "none", c.format ? c.format : "none") << c.file;
    }
    EXPECT_EQ(format_by_id("XLS"), format_by_id("xls"));
    EXPECT_EQ(format_by_id("xl"), nullptr);
}

TEST(FileFormats, theSaveDialogOffersExcel97FirstAndTheWindowsFormatsOnly)
{
    EXPECT_EQ(dialog_filters(), "Excel(*.xls);;Excel workbook (*.xlsx);;CSV (*.csv);;IES TM-27-14 (*.spdx *.zip);;"
                                "CGATS.17 (*.cgats);;PDF report (*.pdf)");
    EXPECT_EQ(dialog_filters(Listed::records_table), "Excel(*.xls);;Excel workbook (*.xlsx);;CSV (*.csv)");
    EXPECT_EQ(default_format().id, "xls");
    EXPECT_EQ(&format_by_filter("CSV (*.csv)"), format_by_id("csv"));
    EXPECT_EQ(&format_by_filter("PDF report (*.pdf)"), format_by_id("pdf"));
    EXPECT_EQ(&format_by_filter("anything else"), &default_format());
    EXPECT_EQ(format_ids_text(), "xls, xlsx, csv, json, spdx, cgats or pdf");
    EXPECT_EQ(format_ids_text(Listed::with_figures), "csv or json");
    EXPECT_EQ(format_suffixes_text(), ".xls, .xlsx, .csv, .json, .spdx, .cgats or .pdf");
    // Several TM-27 documents go into one .zip; one is a .spdx of its own.
    const ExportFormat& spdx = *format_by_id("spdx");
    EXPECT_EQ(spdx.written_file("a/room.spdx", 3), "a/room.zip");
    EXPECT_EQ(spdx.written_file("a/room.zip", 1), "a/room.spdx");
    EXPECT_EQ(format_by_id("cgats")->written_file("a/room.cgats", 3), "a/room.cgats");
}

} // namespace
} // namespace vx::exports::test
