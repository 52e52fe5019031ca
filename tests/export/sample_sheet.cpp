#include "sample_sheet.h"

#include <limits>

namespace vx::exports::test {

SampleCell text_cell(std::string text)
{
    SampleCell cell{text.empty() ? records::Cell{} : records::Cell::of_text({}), text, text, std::nullopt};
    return cell;
}

SampleCell number_cell(double value, std::string shown, std::optional<double> shown_number)
{
    return {records::Cell::of_number(value), {}, std::move(shown), shown_number};
}

SampleCell sentinel_cell(protocol::Sentinel kind, std::string shown)
{
    return {records::Cell::of(protocol::Value(kind)), {}, std::move(shown), std::nullopt};
}

SampleTable::SampleTable(std::vector<records::TableColumn> columns, std::vector<std::vector<SampleCell>> rows)
    : RecordTable(records::Language::Chinese, std::move(columns)), cells(std::move(rows))
{
}

records::Cell SampleTable::cell(std::size_t row, std::size_t column) const
{
    const SampleCell& sample = cells.at(row).at(column);
    records::Cell cell = sample.cell;
    if (cell.kind == records::CellKind::text)
        cell.text = sample.text;
    return cell;
}

records::TableColumn sample_column(std::string title, std::optional<int> decimals)
{
    records::TableColumn column;
    column.title = title;
    column.sheet_title = std::move(title);
    column.content = decimals ? records::ColumnContent::measure : records::ColumnContent::name;
    column.decimals = decimals;
    return column;
}

SampleTable sample_sheet()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using protocol::Sentinel;
    return SampleTable(
        {sample_column("名称", std::nullopt), sample_column("照度 (lx)", 0), sample_column("色温 (K)", 0),
         sample_column("闪烁频率 (Hz)", 2), sample_column("显色指数Ra", 1), sample_column("色容差", 4),
         sample_column("面积 (c㎡)", 2)},
        {
            {text_cell("Warm LED"), number_cell(1234.400024, "1234", 1234), number_cell(2987.5, "2988", 2988),
             number_cell(100.0, "100.00", 100), number_cell(82.5, "82.5", 82.5),
             number_cell(3.14159274, "3.1416", 3.1416), number_cell(0.125, "0.12", 0.12)},
            {text_cell("a,b \"c\""), number_cell(12.5, "12", 12), number_cell(13.0, "13", 13),
             sentinel_cell(Sentinel::NoFlash, "无频闪"), sentinel_cell(Sentinel::NoData, "----"),
             number_cell(0.100000001490116, "0.1000", 0.1), number_cell(-0.001, "-0.00", -0.0)},
            {text_cell("two\nlines"), sentinel_cell(Sentinel::NoData, "----"), number_cell(-3.25, "-3", -3),
             text_cell("No"), number_cell(nan, "nan", std::nullopt), text_cell(""),
             number_cell(123456792.0, "123456792.00", 123456792)},
            {text_cell("=1+2"), number_cell(0.0, "0", 0), sentinel_cell(Sentinel::HasFlash, "----"),
             number_cell(-42.125, "-42.12", -42.12), number_cell(inf, "inf", std::nullopt),
             number_cell(0.0001, "0.0001", 0.0001), number_cell(7.0, "7.00", 7)},
            {text_cell("Café é"), number_cell(98765.0, "98765", 98765), number_cell(6500.0, "6500", 6500),
             number_cell(0.5, "0.50", 0.5), number_cell(97.0, "97.0", 97), number_cell(5.0, "5.0000", 5),
             text_cell("名字")},
            {text_cell(""), number_cell(1.0, "1", 1), number_cell(2.0, "2", 2), number_cell(3.0, "3.00", 3),
             number_cell(4.0, "4.0", 4), number_cell(5.0, "5.0000", 5), number_cell(6.0, "6.00", 6)},
        });
}

SampleTable long_sheet(std::size_t rows)
{
    std::vector<std::vector<SampleCell>> cells;
    cells.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const double half = static_cast<double>(r % 1000) + 0.5;
        cells.push_back({text_cell("R" + std::to_string(r)),
                         number_cell(static_cast<double>(r), std::to_string(r), static_cast<double>(r)),
                         number_cell(half, std::to_string(r % 1000) + ".50", half)});
    }
    return SampleTable({sample_column("名称", std::nullopt), sample_column("照度 (lx)", 0), sample_column("色温 (K)", 2)},
                       std::move(cells));
}

EmptyRows::EmptyRows(std::size_t rows) : RecordTable(records::Language::Chinese, {sample_column("名称", std::nullopt)}), _rows(rows)
{
}

} // namespace vx::exports::test
