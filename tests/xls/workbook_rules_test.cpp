// What the writer refuses: cells outside a sheet, text that is not UTF-8 or too long for a cell,
// sheet names Excel would not accept. A refused call changes nothing.
#include "fixtures.h"
#include "readback.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

namespace vx::xls::test {
namespace {

struct BadWrite {
    const char* what;
    std::uint32_t row;
    std::uint32_t column;
    std::string text;
};

TEST(SheetWrite, refusesCellsOutsideTheSheetAndTextsACellCannotHold)
{
    const std::vector<BadWrite> cases{
        {"row past the last", 65536, 0, "x"},
        {"column past the last", 0, 256, "x"},
        {"huge row", 0xFFFFFFFF, 0, "x"},
        {"stray continuation byte", 1, 1, "a\x80"},
        {"truncated sequence", 1, 1, "\xE4\xB8"},
        {"overlong slash", 1, 1, "\xC0\xAF"},
        {"encoded surrogate", 1, 1, "\xED\xA0\x80"},
        {"above U+10FFFF", 1, 1, "\xF4\x90\x80\x80"},
        {"32,768 characters", 1, 1, std::string(32768, 'x')},
        {"32,767 units plus a pair", 1, 1, std::string(32766, 'x') + EMOJI},
    };
    ScratchFolder folder("rules");
    Workbook book;
    Sheet& sheet = book.add_sheet("Sheet1");
    sheet.write(1, 1, "kept");
    for (const BadWrite& bad : cases) {
        EXPECT_THROW(sheet.write(bad.row, bad.column, bad.text), XlsError) << bad.what;
    }
    book.save(folder / "rules.xls");

    const BookReading read = read_back(Reader::xlrd, folder / "rules.xls");

    ASSERT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.sheets[0].cells, (std::vector<CellText>{{1, 1, "kept"}}));
    EXPECT_EQ(read.sst_unique, 1u) << "a refused text must not reach the string table";
}

TEST(SheetWrite, acceptsTheLastRowAndColumn)
{
    Workbook book;
    Sheet& sheet = book.add_sheet("Sheet1");
    EXPECT_NO_THROW(sheet.write(MAX_ROWS - 1, MAX_COLUMNS - 1, "corner"));
}

TEST(AddSheet, refusesNamesExcelDoesNotAccept)
{
    const std::vector<std::string> bad_names{"",        std::string(32, 'a'), "a:b",    "a\\b", "a/b",  "a?b",
                                             "a*b",     "[a",                 "a]",     "'a",   "a'",   "tab\there",
                                             "\xFF\xFE"};
    Workbook book;
    for (const std::string& name : bad_names) {
        EXPECT_THROW(book.add_sheet(name), XlsError) << name;
    }
    EXPECT_NO_THROW(book.add_sheet(std::string(31, 'a')));
    EXPECT_NO_THROW(book.add_sheet("it's fine"));
}

TEST(AddSheet, refusesANameAlreadyInUseWhateverItsCase)
{
    Workbook book;
    book.add_sheet("Sheet1");
    book.add_sheet("Données");
    EXPECT_THROW(book.add_sheet("SHEET1"), XlsError);
    EXPECT_THROW(book.add_sheet("DONNÉES"), XlsError);
}

TEST(WorkbookSave, refusesAWorkbookWithoutSheets)
{
    ScratchFolder folder("no-sheet");
    Workbook book;
    EXPECT_THROW(book.save(folder / "empty.xls"), XlsError);
    EXPECT_TRUE(folder.entries().empty());
}

TEST(WorkbookSave, writesASheetWithoutCells)
{
    ScratchFolder folder("blank");
    Workbook book;
    book.add_sheet("Sheet1");
    book.save(folder / "blank.xls");

    for (Reader reader : {Reader::xlrd, Reader::gnumeric}) {
        const BookReading read = read_back(reader, folder / "blank.xls");
        ASSERT_EQ(read.sheets.size(), 1u) << reader_name(reader);
        EXPECT_EQ(read.sheets[0].name, "Sheet1");
        EXPECT_TRUE(read.sheets[0].cells.empty());
    }
}

TEST(Workbook, keepsItsSheetsWhenMoved)
{
    ScratchFolder folder("moved");
    Workbook first;
    Sheet& sheet = first.add_sheet("Sheet1");
    Workbook second = std::move(first);
    sheet.write(0, 0, "after the move");
    second.save(folder / "moved.xls");

    const BookReading read = read_back(Reader::xlrd, folder / "moved.xls");

    ASSERT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.sheets[0].cells, (std::vector<CellText>{{0, 0, "after the move"}}));
}

} // namespace
} // namespace vx::xls::test
