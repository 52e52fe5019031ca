#pragma once
// A writer for Excel 97-2003 workbooks (BIFF8 in an OLE2 compound file). Text cells only.
// No Qt here: texts are UTF-8.
#include <cstdint>
#include <filesystem>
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

    Sheet& add_sheet(std::string_view name); // throws XlsError on a bad or repeated name
    // Writes to a temporary file beside `path` and renames it over `path` only when complete.
    void save(const std::filesystem::path& path) const; // throws XlsError

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

class Sheet {
public:
    // Text cell at (row, column), both from 0. Throws XlsError beyond 65,536 rows or 256
    // columns, or for text that is not valid UTF-8.
    void write(std::uint32_t row, std::uint32_t column, std::string_view text);

    struct Impl;
    explicit Sheet(Impl* impl) : _impl(impl) {}

private:
    Impl* _impl; // owned by the workbook
};

} // namespace vx::xls
