#pragma once
// A writer for Excel 97-2003 workbooks (BIFF8 in an OLE2 compound file). Text cells only.
// No Qt here: texts are UTF-8. Every failure is thrown as XlsError.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx::xls {

class XlsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t MAX_ROWS = 65536;
inline constexpr std::uint32_t MAX_COLUMNS = 256;

class Sheet;

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    // Throws XlsError on a bad or repeated name: Excel's rules (1 to 31 characters, none of
    // : \ / ? * [ ], no apostrophe first or last, names compared without regard to case).
    // The sheet lives as long as the workbook, also when the workbook is moved.
    Sheet& add_sheet(std::string_view name);
    // Writes to a temporary file beside `path` and renames it over `path` only when complete.
    // Throws XlsError for a workbook without sheets, a missing folder, a read-only file, a
    // folder of that name, or a failed write; the file at `path` is then as it was and no
    // temporary file stays behind. A link at `path` keeps pointing to the saved file.
    // `before_commit` is called just before the complete file takes the name; a throw from it
    // leaves `path` as it was (see replace_file).
    void save(const std::filesystem::path& path, const std::function<void()>& before_commit = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

class Sheet {
public:
    // Text cell at (row, column), both from 0. Throws XlsError beyond 65,536 rows or 256
    // columns, for text that is not valid UTF-8, or for more than the 32,767 UTF-16 units a
    // cell holds; the sheet is unchanged then. Writing a cell again replaces its text; empty
    // text leaves the cell empty (no cell is stored).
    void write(std::uint32_t row, std::uint32_t column, std::string_view text);

    struct Impl;
    explicit Sheet(Impl* impl) : _impl(impl) {}

private:
    Impl* _impl; // owned by the workbook
};

} // namespace vx::xls
