// Saving in every table format: the file appears whole or the old one stays.
#include "export/export_error.h"
#include "export/file_format.h"
#include "export/save_sheet.h"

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

namespace vx::exports {
// Names the format in test names instead of its bytes.
void PrintTo(FileFormat format, std::ostream* out) { *out << format_name(format); }
} // namespace vx::exports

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

class SaveEveryFormat : public ::testing::TestWithParam<FileFormat> {
protected:
    fs::path file_in(const ScratchFolder& folder) const
    {
        return folder / ("records." + std::string(format_name(GetParam())));
    }
};

TEST_P(SaveEveryFormat, replacesAnOlderFileOfTheSameName)
{
    ScratchFolder folder("save-replace");
    const fs::path file = file_in(folder);
    put(file, "older");
    save_sheet(sample_sheet(), file, GetParam());
    EXPECT_NE(bytes_of(file), "older");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
}

TEST_P(SaveEveryFormat, aFailureLeavesTheOlderFileAndNoTemporaryFile)
{
    const struct {
        const char* name;
        std::function<records::Sheet()> sheet;
        WriteProgress progress;
    } cases[] = {
        {"a name that is not UTF-8",
         [] {
             records::Sheet sheet = sample_sheet();
             sheet.rows.back()[0].text = "bad \xC3\x28";
             return sheet;
         },
         {}},
        {"a break from the progress",
         sample_sheet,
         [](std::size_t done, std::size_t) {
             if (done == 3) {
                 throw std::runtime_error("interrupted");
             }
         }},
        // Every row written and the file complete: a stop asked for now still leaves no file.
        {"a break at the last word before the file takes its name",
         sample_sheet,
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
        EXPECT_THROW(save_sheet(c.sheet(), file, GetParam(), c.progress), ExportError);
        EXPECT_EQ(bytes_of(file), "older");
        EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
    }
}

TEST_P(SaveEveryFormat, aFolderThatDoesNotExistIsAnExportError)
{
    ScratchFolder folder("save-nofolder");
    EXPECT_THROW(save_sheet(sample_sheet(), folder / "missing" / "records.x", GetParam()), ExportError);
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
    EXPECT_NO_THROW(save_sheet(sample_sheet(), file, GetParam()));
    old ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{file.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveEveryFormat,
                         ::testing::Values(FileFormat::xls, FileFormat::xlsx, FileFormat::csv),
                         [](const auto& info) { return std::string(format_name(info.param)); });

TEST(SaveSizes, aTableBeyondTheRowsOfASheetIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        FileFormat format;
        std::size_t rows;
    } cases[] = {{FileFormat::xls, 65536}, {FileFormat::xlsx, 1048576}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(format_name(c.format)));
        ScratchFolder folder("save-size");
        records::Sheet sheet;
        sheet.header = {"名称"};
        sheet.rows.resize(c.rows); // rows without cells: only their number matters here
        EXPECT_THROW(save_sheet(sheet, folder / "big", c.format), ExportError);
        EXPECT_TRUE(folder.entries().empty());
    }
}

TEST(SaveXls, theTableIsWrittenAsTextsInSheet1ForExcel97)
{
    ScratchFolder folder("save-xls");
    const records::Sheet sheet = sample_sheet();
    save_sheet(sheet, folder / "records.xls", FileFormat::xls);
    const auto book = xls::test::read_back(xls::test::Reader::xlrd, folder / "records.xls");
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "Sheet1");
    std::vector<xls::test::CellText> expected;
    for (std::size_t c = 0; c < sheet.header.size(); ++c) {
        expected.push_back({0, static_cast<std::uint32_t>(c), sheet.header[c]});
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            if (!sheet.rows[r][c].text.empty()) {
                expected.push_back({static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c), sheet.rows[r][c].text});
            }
        }
    }
    EXPECT_EQ(book.sheets[0].cells, expected);
}

TEST(FileFormats, theSuffixOrTheNamePicksTheFormatInAnyLetterCase)
{
    EXPECT_EQ(format_from_suffix("a/b.XLSX"), FileFormat::xlsx);
    EXPECT_EQ(format_from_suffix("data.Csv"), FileFormat::csv);
    EXPECT_EQ(format_from_suffix("data.xls"), FileFormat::xls);
    EXPECT_EQ(format_from_suffix("data.json"), FileFormat::json);
    EXPECT_EQ(format_from_suffix("data.txt"), std::nullopt);
    EXPECT_EQ(format_from_suffix("data"), std::nullopt);
    EXPECT_EQ(format_from_suffix(".xlsx"), std::nullopt); // a hidden file's name, no suffix
    EXPECT_EQ(format_from_name("XLS"), FileFormat::xls);
    EXPECT_EQ(format_from_name("xl"), std::nullopt);
}

} // namespace
} // namespace vx::exports::test
