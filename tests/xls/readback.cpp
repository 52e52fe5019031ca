#include "readback.h"

#include "tests/support/readback_text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <unistd.h>

namespace vx::xls::test {
namespace fs = std::filesystem;
namespace {

using vx::test::from_hex;
using vx::test::shell_quoted;
using vx::test::slurp;

BookReading parse(std::istream& in)
{
    BookReading book;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "sheet") {
            std::string name;
            fields >> name;
            book.sheets.push_back({from_hex(name), {}});
        } else if (kind == "cell" && !book.sheets.empty()) {
            CellText cell{};
            std::string text;
            fields >> cell.row >> cell.column >> text;
            cell.text = from_hex(text);
            book.sheets.back().cells.push_back(std::move(cell));
        } else if (kind == "sst") {
            fields >> book.sst_total >> book.sst_unique;
        } else if (!kind.empty()) {
            throw std::runtime_error("unexpected reader output: " + line);
        }
    }
    for (SheetReading& sheet : book.sheets) {
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), [](const CellText& a, const CellText& b) {
            return std::tie(a.row, a.column) < std::tie(b.row, b.column);
        });
    }
    return book;
}

} // namespace

std::string reader_name(Reader reader) { return reader == Reader::xlrd ? "xlrd" : "gnumeric"; }

void PrintTo(Reader reader, std::ostream* out) { *out << reader_name(reader); }

BookReading read_back(Reader reader, const fs::path& file)
{
    const fs::path script =
        fs::path(VX_XLS_TEST_DIR) / (reader == Reader::xlrd ? "read_with_xlrd.py" : "read_with_gnumeric.py");
    const fs::path output = fs::path(file).concat(".read.txt");
    const fs::path errors = fs::path(file).concat(".read.err");
    const std::string command = shell_quoted(VX_PYTHON_WITH_XLRD) + " " + shell_quoted(script.string()) + " " +
                                shell_quoted(file.string()) + " >" + shell_quoted(output.string()) + " 2>" +
                                shell_quoted(errors.string());
    const int status = std::system(command.c_str());
    const std::string complaint = slurp(errors);
    if (status != 0) {
        fs::remove(output);
        fs::remove(errors);
        throw std::runtime_error(reader_name(reader) + " could not read " + file.string() + ": " + complaint);
    }
    std::ifstream in(output, std::ios::binary);
    BookReading book = parse(in);
    in.close();
    fs::remove(output);
    fs::remove(errors);
    return book;
}

ScratchFolder::ScratchFolder(const std::string& purpose)
{
    static std::atomic<int> counter{0};
    _path = fs::temp_directory_path() /
            ("vx-xls-" + purpose + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(_path);
    fs::create_directories(_path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // A test may have made things read-only; give them back before removing.
    for (const auto& entry : fs::recursive_directory_iterator(_path, ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(_path, ignored);
}

std::vector<std::string> ScratchFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vx::xls::test
