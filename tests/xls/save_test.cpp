// Saving replaces the user's file only with a complete new one, and a failed save leaves the
// folder exactly as it was.
#include "fixtures.h"
#include "readback.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>

namespace vx::xls::test {
namespace {
namespace fs = std::filesystem;

std::string contents_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

Workbook one_cell_book(const std::string& text)
{
    Workbook book;
    book.add_sheet("Sheet1").write(0, 0, text);
    return book;
}

TEST(WorkbookSave, replacesAnExistingFileWithTheNewWorkbook)
{
    ScratchFolder folder("replace");
    const auto file = folder / "data.xls";
    put(file, "an older file");

    one_cell_book("new").save(file);

    EXPECT_EQ(folder.entries(), std::vector<std::string>{"data.xls"});
    const BookReading read = read_back(Reader::xlrd, file);
    EXPECT_EQ(read.sheets.at(0).cells, (std::vector<CellText>{{0, 0, "new"}}));
}

TEST(WorkbookSave, savesUnderANameWithChineseCharactersAndSpaces)
{
    ScratchFolder folder("unicode-name");
    const auto file = folder / "数据 2024.xls";
    one_cell_book("x").save(file);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"数据 2024.xls"});
}

struct UnwritableTarget {
    const char* what;
    void (*prepare)(const fs::path& folder); // makes the target unwritable
    const char* target;                      // relative to the folder
};

TEST(WorkbookSave, throwsAndLeavesEverythingAsItWasWhenTheTargetCannotBeWritten)
{
    const std::vector<UnwritableTarget> cases{
        {"missing folder", [](const fs::path&) {}, "no such folder/data.xls"},
        {"read-only file",
         [](const fs::path& folder) {
             put(folder / "data.xls", "the user's old file");
             fs::permissions(folder / "data.xls", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "data.xls"},
        {"folder of that name", [](const fs::path& folder) { fs::create_directory(folder / "data.xls"); },
         "data.xls"},
        {"empty name", [](const fs::path&) {}, ""},
    };
    for (const UnwritableTarget& c : cases) {
        ScratchFolder folder("unwritable");
        put(folder / "neighbour.txt", "untouched");
        c.prepare(folder.path());
        const auto before = folder.entries();
        const bool had_old_file = fs::is_regular_file(folder / "data.xls");

        const auto target = std::string(c.target).empty() ? fs::path() : folder / c.target;
        EXPECT_THROW(one_cell_book("new").save(target), XlsError) << c.what;

        EXPECT_EQ(folder.entries(), before) << c.what << ": no temporary file may stay behind";
        if (had_old_file) {
            EXPECT_EQ(contents_of(folder / "data.xls"), "the user's old file") << c.what;
        }
        EXPECT_EQ(contents_of(folder / "neighbour.txt"), "untouched") << c.what;
    }
}

// A full disk, as the process's file-size limit: writes past it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        _old_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old_limit);
        rlimit limit = _old_limit;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_old_limit);
        std::signal(SIGXFSZ, _old_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old_limit{};
    void (*_old_handler)(int) = nullptr;
};

TEST(WorkbookSave, keepsTheOldFileWhenTheDiskFillsUpHalfwayThroughTheWorkbook)
{
    ScratchFolder folder("disk-full");
    put(folder / "data.xls", "the user's old file");
    Workbook book;
    Sheet& sheet = book.add_sheet("Sheet1");
    for (std::uint32_t row = 0; row < 20000; ++row) {
        sheet.write(row, 0, "record " + std::to_string(row)); // about 500 KB of workbook
    }
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(book.save(folder / "data.xls"), XlsError);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"data.xls"});
    EXPECT_EQ(contents_of(folder / "data.xls"), "the user's old file");
}

TEST(WorkbookSave, replacesTheFileALinkPointsToAndKeepsTheLink)
{
    ScratchFolder folder("link");
    put(folder / "real.xls", "old");
    fs::create_symlink("real.xls", folder / "link.xls");

    one_cell_book("through the link").save(folder / "link.xls");

    EXPECT_TRUE(fs::is_symlink(folder / "link.xls"));
    const BookReading read = read_back(Reader::xlrd, folder / "real.xls");
    EXPECT_EQ(read.sheets.at(0).cells, (std::vector<CellText>{{0, 0, "through the link"}}));
}

} // namespace
} // namespace vx::xls::test
