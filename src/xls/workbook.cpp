#include "xls/workbook.h"

#include "xls/cells.h"
#include "xls/compound_file.h"
#include "xls/replace_file.h"
#include "xls/sheet_name.h"
#include "xls/string_pool.h"
#include "xls/workbook_stream.h"

#include <exception>
#include <string>
#include <vector>

namespace vx::xls {

struct Sheet::Impl {
    Impl(std::u16string sheet_name, StringPool& pool) : name(std::move(sheet_name)), strings(pool) {}
    std::u16string name;
    StringPool& strings;
    CellList cells;
};

struct Workbook::Impl {
    StringPool strings;
    // Sheets hand out references, so each lives at a fixed address.
    std::vector<std::unique_ptr<Sheet::Impl>> sheet_data;
    std::vector<std::unique_ptr<Sheet>> sheets;
};

namespace {

// Failures other than our own (say, out of memory) still reach the caller as XlsError,
// with the original attached as its cause.
template <class Action>
decltype(auto) as_xls_failure(const char* doing, Action&& action)
{
    try {
        return action();
    } catch (const XlsError&) {
        throw;
    } catch (const std::exception& e) {
        std::throw_with_nested(XlsError(std::string(doing) + ": " + e.what()));
    }
}

} // namespace

Workbook::Workbook() : _impl(std::make_unique<Impl>()) {}
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

Sheet& Workbook::add_sheet(std::string_view name)
{
    if (!_impl) {
        throw XlsError("workbook was moved from");
    }
    return as_xls_failure("cannot add a sheet", [&]() -> Sheet& {
        std::u16string checked = checked_sheet_name(name);
        for (const auto& existing : _impl->sheet_data) {
            if (same_sheet_name(existing->name, checked)) {
                throw XlsError("sheet name \"" + std::string(name) + "\" is already in use");
            }
        }
        auto data = std::make_unique<Sheet::Impl>(std::move(checked), _impl->strings);
        auto sheet = std::make_unique<Sheet>(data.get());
        _impl->sheet_data.reserve(_impl->sheet_data.size() + 1);
        _impl->sheets.reserve(_impl->sheets.size() + 1);
        _impl->sheet_data.push_back(std::move(data));
        _impl->sheets.push_back(std::move(sheet));
        return *_impl->sheets.back();
    });
}

void Workbook::save(const std::filesystem::path& path, const std::function<void()>& before_commit) const
{
    if (!_impl) {
        throw XlsError("workbook was moved from");
    }
    if (_impl->sheets.empty()) {
        throw XlsError("a workbook needs at least one sheet");
    }
    as_xls_failure("cannot save the workbook", [&] {
        std::vector<CellScratch> scratch(_impl->sheet_data.size());
        std::vector<SheetContent> sheets;
        for (std::size_t i = 0; i < _impl->sheet_data.size(); ++i) {
            const Sheet::Impl& data = *_impl->sheet_data[i];
            sheets.push_back({data.name, data.cells.in_order(scratch[i])});
        }
        replace_file(path, [&](OutputFile& file) {
            CompoundFileWriter container(file);
            write_workbook_stream(container, _impl->strings, sheets);
            container.finish(u"Workbook");
        }, Temporary::unnamed, before_commit);
    });
}

void Sheet::write(std::uint32_t row, std::uint32_t column, std::string_view text)
{
    if (row >= MAX_ROWS) {
        throw XlsError("row " + std::to_string(row) + " is beyond the last row of a sheet (" +
                       std::to_string(MAX_ROWS - 1) + ")");
    }
    if (column >= MAX_COLUMNS) {
        throw XlsError("column " + std::to_string(column) + " is beyond the last column of a sheet (" +
                       std::to_string(MAX_COLUMNS - 1) + ")");
    }
    as_xls_failure("cannot write a cell", [&] {
        // An empty text is an empty cell: nothing is stored for it.
        if (text.empty()) {
            _impl->cells.erase(row, column);
        } else {
            _impl->cells.set(row, column, _impl->strings.intern(text));
        }
    });
}

} // namespace vx::xls
