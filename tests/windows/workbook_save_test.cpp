// Saving a workbook on Windows: into folders with Chinese names and spaces, over an existing
// workbook, and over one that another program holds open.
#include "win32_support.h"

#include "fixtures.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

namespace fs = std::filesystem;
using vx::test::win32::contents_of;
using vx::test::win32::entries_of;
using vx::test::win32::Handle;
using vx::test::win32::ScratchFolder;
using vx::test::win32::write_file;
using vx::xls::Workbook;
using vx::xls::XlsError;

constexpr char OLD_WORKBOOK[] = "the user's old workbook";

Workbook one_cell_book(const std::string& text)
{
    Workbook book;
    book.add_sheet("Sheet1").write(0, 0, text);
    return book;
}

// The bytes a workbook is saved as, written once into a folder of their own.
std::string bytes_of(const Workbook& book)
{
    const ScratchFolder folder(L"参照");
    book.save(folder.path() / "reference.xls");
    return contents_of(folder.path() / "reference.xls");
}

// Opens `file` the way another program (a spreadsheet, a viewer) holds it open.
Handle hold_open(const fs::path& file, DWORD share)
{
    return Handle(CreateFileW(file.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(WorkbookOnWindows, IsSavedUnderAChineseNameInAFolderWithChineseCharactersAndSpaces)
{
    const ScratchFolder folder(L"导出");
    const fs::path file = folder.path() / L"光谱 数据 2024.xls";
    const Workbook book = one_cell_book("照度 (lx)");

    book.save(file);

    EXPECT_EQ(entries_of(folder.path()), std::vector<std::wstring>{L"光谱 数据 2024.xls"});
    EXPECT_EQ(contents_of(file), bytes_of(book));
}

TEST(WorkbookOnWindows, ReplacesAnExistingWorkbookWholeAndLeavesNoTemporaryFile)
{
    const ScratchFolder folder(L"替换");
    const fs::path file = folder.path() / L"数据.xls";
    write_file(file, OLD_WORKBOOK);
    const Workbook book = one_cell_book("new");

    book.save(file);
    EXPECT_EQ(contents_of(file), bytes_of(book));
    book.save(file); // and again over the workbook it just wrote
    EXPECT_EQ(contents_of(file), bytes_of(book));
    EXPECT_EQ(entries_of(folder.path()), std::vector<std::wstring>{L"数据.xls"});
}

TEST(WorkbookOnWindows, AWorkbookAnotherProgramHoldsOpenIsLeftIntactAndTheSaveFails)
{
    // Spreadsheet programs keep an open workbook without FILE_SHARE_DELETE, so Windows lets
    // nobody replace or delete it; the save must fail cleanly and may be tried again later.
    const struct {
        const char* what;
        DWORD share;
    } holders[] = {
        {"shared for reading only", FILE_SHARE_READ},
        {"shared for reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.what);
        const ScratchFolder folder(L"打开");
        const fs::path file = folder.path() / L"数据.xls";
        write_file(file, OLD_WORKBOOK);
        const Workbook book = one_cell_book("new");
        {
            const Handle open = hold_open(file, holder.share);
            ASSERT_TRUE(open) << "error " << GetLastError();

            try {
                book.save(file);
                ADD_FAILURE() << "saved over a workbook another program holds open";
            } catch (const XlsError& error) {
                // Said as it is, not as a missing permission the user would go looking for.
                EXPECT_NE(std::string(error.what()).find("open in another program"), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(entries_of(folder.path()), std::vector<std::wstring>{L"数据.xls"}) << "no temporary file stays";
        }
        EXPECT_EQ(contents_of(file), OLD_WORKBOOK);
        book.save(file); // once the other program lets go
        EXPECT_EQ(contents_of(file), bytes_of(book));
    }
}

TEST(WorkbookOnWindows, AReadOnlyWorkbookIsLeftIntactAndTheSaveFails)
{
    const ScratchFolder folder(L"只读");
    const fs::path file = folder.path() / L"数据.xls";
    write_file(file, OLD_WORKBOOK);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_THROW(one_cell_book("new").save(file), XlsError);

    EXPECT_EQ(contents_of(file), OLD_WORKBOOK);
    EXPECT_EQ(entries_of(folder.path()), std::vector<std::wstring>{L"数据.xls"});
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL); // so the folder can be removed
}

TEST(WorkbookOnWindows, LeftoversOfCutShortSavesAreRemovedButNotOneAnotherSaveStillWrites)
{
    const ScratchFolder folder(L"残留");
    const fs::path file = folder.path() / L"数据.xls";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto leftover = [&](const wchar_t* name, std::optional<fs::file_time_type> written) {
        write_file(folder.path() / name, "part of a workbook");
        if (written) {
            fs::last_write_time(folder.path() / name, *written);
        }
    };
    leftover(L".数据.xls.0123456789ab.tmp", old);     // a save killed an hour ago
    leftover(L".数据.xls.abcdefabcdef.tmp", old);     // being written by another copy right now
    leftover(L".数据.xls.111111111111.tmp", {});      // too young to judge
    leftover(L"notes.0123456789ab.tmp", old);         // not one of ours
    const Handle writing = hold_open(folder.path() / L".数据.xls.abcdefabcdef.tmp", FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writing);

    one_cell_book("new").save(file);

    EXPECT_EQ(entries_of(folder.path()), (std::vector<std::wstring>{L".数据.xls.111111111111.tmp",
                                                                   L".数据.xls.abcdefabcdef.tmp",
                                                                   L"notes.0123456789ab.tmp", L"数据.xls"}));
}

// Written here, read back on the Linux side by readers we did not write (xlrd, gnumeric):
// every workbook fixture of the writer's own tests, saved under Windows into a folder with a
// Chinese name and spaces.
TEST(WorkbookOnWindows, EveryFixtureIsSavedWhereTheReadersLookForIt)
{
    const char* folder = std::getenv("VX_WINDOWS_WORKBOOK_DIR");
    if (folder == nullptr) {
        GTEST_SKIP() << "VX_WINDOWS_WORKBOOK_DIR is not set: nothing to hand to the readers";
    }
    const fs::path out = fs::path(folder) / L"导出 数据";
    fs::remove_all(out);
    fs::create_directories(out);
    for (const auto& fixture : vx::xls::test::all_fixtures()) {
        fixture.save(out / (fixture.name + ".xls"));
    }
    vx::xls::test::save_largest_sheet(out / "largest sheet.xls");
    EXPECT_EQ(entries_of(out).size(), vx::xls::test::all_fixtures().size() + 1);
}

} // namespace
