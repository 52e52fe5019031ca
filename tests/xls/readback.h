#pragma once
// Reading written workbooks back with readers we did not write (xlrd, gnumeric's ssconvert),
// through the scripts beside this file.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vx::xls::test {

struct CellText {
    std::uint32_t row;
    std::uint32_t column;
    std::string text; // UTF-8
    bool operator==(const CellText&) const = default;
};

struct SheetReading {
    std::string name;
    std::vector<CellText> cells; // row-major, absent cells omitted
};

struct BookReading {
    std::vector<SheetReading> sheets;
    std::uint32_t sst_total = 0;  // only from xlrd
    std::uint32_t sst_unique = 0; // only from xlrd
};

enum class Reader { xlrd, gnumeric };
std::string reader_name(Reader reader);
void PrintTo(Reader reader, std::ostream* out);

// Runs the reader on `file`; throws std::runtime_error with the reader's complaint when it fails.
BookReading read_back(Reader reader, const std::filesystem::path& file);

// A fresh folder under the system's temporary folder, removed again on destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return _path / name; }
    [[nodiscard]] std::vector<std::string> entries() const; // file names, sorted

private:
    std::filesystem::path _path;
};

} // namespace vx::xls::test
