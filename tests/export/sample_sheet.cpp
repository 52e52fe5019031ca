#include "sample_sheet.h"

#include <limits>

namespace vx::exports::test {

records::SheetCell text_cell(std::string text) { return {std::move(text), std::nullopt, 0}; }

records::SheetCell number_cell(std::string text, double number, int decimals)
{
    return {std::move(text), number, decimals};
}

records::Sheet sample_sheet()
{
    records::Sheet sheet;
    sheet.header = {"名称", "照度 (lx)", "色温 (K)", "闪烁频率 (Hz)", "显色指数Ra", "色容差", "面积 (c㎡)"};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sheet.rows = {
        {text_cell("Warm LED"), number_cell("1234", 1234.400024, 0), number_cell("2988", 2987.5, 0),
         number_cell("100.00", 100.0, 2), number_cell("82.5", 82.5, 1), number_cell("3.1416", 3.14159274, 4),
         number_cell("0.12", 0.125, 2)},
        {text_cell("a,b \"c\""), number_cell("12", 12.5, 0), number_cell("13", 13.0, 0), text_cell("无频闪"),
         text_cell("----"), number_cell("0.1000", 0.100000001490116, 4), number_cell("-0.00", -0.001, 2)},
        {text_cell("two\nlines"), text_cell("----"), number_cell("-3", -3.25, 0), text_cell("No"),
         number_cell("nan", nan, 1), text_cell(""), number_cell("123456792.00", 123456792.0, 2)},
        {text_cell("=1+2"), number_cell("0", 0.0, 0), text_cell("----"), number_cell("-42.12", -42.125, 2),
         number_cell("inf", std::numeric_limits<double>::infinity(), 1), number_cell("0.0001", 0.0001, 4),
         number_cell("7.00", 7.0, 2)},
        {text_cell("Café é"), number_cell("98765", 98765.0, 0), number_cell("6500", 6500.0, 0),
         number_cell("0.50", 0.5, 2), number_cell("97.0", 97.0, 1), number_cell("5.0000", 5.0, 4),
         text_cell("名字")},
        {text_cell(""), number_cell("1", 1.0, 0), number_cell("2", 2.0, 0), number_cell("3.00", 3.0, 2),
         number_cell("4.0", 4.0, 1), number_cell("5.0000", 5.0, 4), number_cell("6.00", 6.0, 2)},
    };
    return sheet;
}

records::Sheet long_sheet(std::size_t rows)
{
    records::Sheet sheet;
    sheet.header = {"名称", "照度 (lx)", "色温 (K)"};
    sheet.rows.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        sheet.rows.push_back({text_cell("R" + std::to_string(r)), number_cell(std::to_string(r), static_cast<double>(r), 0),
                              number_cell(std::to_string(r % 1000) + ".50", static_cast<double>(r % 1000) + 0.5, 2)});
    }
    return sheet;
}

} // namespace vx::exports::test
