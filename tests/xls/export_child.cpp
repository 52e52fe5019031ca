// A program that saves one large workbook, for tests that kill it while it saves.
//
// Usage: xls_export_child unnamed <target.xls>
//          saves the workbook through Workbook::save (an unnamed temporary where possible)
//        xls_export_child named <target.xls> <workbook.xls>
//          copies the bytes of <workbook.xls> to the target through a named temporary
#include "fixtures.h"

#include "xls/replace_file.h"
#include "xls/workbook.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace vx::xls;

constexpr std::uint32_t COLUMNS = 8;
constexpr std::size_t CHUNK = 64 * 1024;

void save_large_workbook(const std::filesystem::path& target)
{
    Workbook book;
    Sheet& sheet = book.add_sheet("Sheet1");
    for (std::uint32_t row = 0; row < MAX_ROWS; ++row) {
        for (std::uint32_t column = 0; column < COLUMNS; ++column) {
            sheet.write(row, column, test::largest_sheet_text(row, column));
        }
    }
    book.save(target);
}

void copy_through_named_temporary(const std::filesystem::path& target, const std::filesystem::path& source)
{
    std::ifstream in(source, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    replace_file(
        target,
        [&](OutputFile& file) {
            for (std::size_t offset = 0; offset < bytes.size(); offset += CHUNK) {
                file.write(std::span(bytes).subspan(offset, std::min(CHUNK, bytes.size() - offset)));
            }
        },
        Temporary::named);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string kind = argc > 2 ? argv[1] : "";
        if (kind == "unnamed" && argc == 3) {
            save_large_workbook(argv[2]);
            return 0;
        }
        if (kind == "named" && argc == 4) {
            copy_through_named_temporary(argv[2], argv[3]);
            return 0;
        }
        std::fprintf(stderr, "usage: %s unnamed <target.xls> | named <target.xls> <workbook.xls>\n", argv[0]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xls_export_child: %s\n", e.what());
        return 1;
    }
}
