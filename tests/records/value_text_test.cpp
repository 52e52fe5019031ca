#include "records/value_text.h"
#include "records/record_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {
struct Case {
    double value;
    int decimals;
    const char* text;
};

// Rounding is from the exact binary value with ties to even; the sign survives rounding to zero.
const Case CASES[] = {
    {12.5, 0, "12"},
    {13.5, 0, "14"},
    {0.125, 2, "0.12"},
    {0.375, 2, "0.38"},
    {-0.001, 2, "-0.00"},
    {-0.0, 2, "-0.00"},
    {0.0, 0, "0"},
    {-0.0, 0, "-0"},
    {static_cast<double>(0.1f), 10, "0.1000000015"},
    {2.675, 2, "2.67"}, // 2.675 is stored just below the tie
    {1e30, 2, "1000000000000000019884624838656.00"},
    {-123456.789, 1, "-123456.8"},
    {5600.0, 0, "5600"},
    {0.5, -3, "0"}, // a negative decimal count reads as none; 0.5 ties to the even 0
    {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
    {std::numeric_limits<double>::infinity(), 2, "inf"},
    {-std::numeric_limits<double>::infinity(), 0, "-inf"},
};

TEST(ValueText, writesFixedPointFromTheExactValueWithTiesToEven)
{
    for (const Case& c : CASES)
        EXPECT_EQ(vx::records::value_text(c.value, c.decimals), c.text)
            << c.value << " with " << c.decimals << " decimals";
}

TEST(ValueText, capsAnAbsurdDecimalCountInsteadOfAllocatingIt)
{
    const std::string text = vx::records::value_text(1.0, 1'000'000'000);
    EXPECT_EQ(text.size(), 2u + 1100u);
    EXPECT_TRUE(text.starts_with("1.000"));
}

TEST(ValueText, appendsAfterWhatIsThereAndHoldsTheLongestNumberAtEveryDecimalCount)
{
    const double longest = -std::numeric_limits<double>::max(); // sign and 309 integer digits
    for (int decimals : {0, 2, 31, 32, 33, 40}) {
        std::string out = "x;";
        vx::records::append_value_text(out, longest, decimals);
        EXPECT_EQ(out.size(), 2u + 1u + 309u + (decimals > 0 ? 1u + static_cast<unsigned>(decimals) : 0u)) << decimals;
        EXPECT_TRUE(out.starts_with("x;-179769313486231570")) << decimals;
        EXPECT_EQ(out.substr(2), vx::records::value_text(longest, decimals));
    }
    std::string row = "a";
    vx::records::append_value_text(row, 2.675, 2);
    vx::records::append_value_text(row, std::numeric_limits<double>::quiet_NaN(), 1);
    EXPECT_EQ(row, "a2.67nan");
}

TEST(ValueText, shortestTextReadsBackAsTheSameNumber)
{
    for (double v : {0.1, static_cast<double>(0.1f), 1e30, -2.5, 123456.789, 5e-324}) {
        const std::string text = vx::records::shortest_value_text(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(vx::records::shortest_value_text(std::nan("")), "nan");
}
// Sentinels read in the words of the language whatever the unit; numbers never depend on it.
TEST(CellText, sentinelsFollowTheLanguageAndNumbersTheirDecimals)
{
    using vx::protocol::Sentinel;
    using vx::protocol::Value;
    using vx::records::Language;
    // A cell of a measured column with `decimals`, as every table makes its text.
    const auto cell_text = [](const Value& value, std::optional<int> decimals, Language language) {
        vx::records::TableColumn column;
        column.decimals = decimals;
        return vx::records::cell_text(vx::records::Cell::of(value), column, language);
    };
    EXPECT_EQ(cell_text(Value(Sentinel::NoFlash), 2, Language::Chinese), "无频闪");
    EXPECT_EQ(cell_text(Value(Sentinel::NoFlash), 2, Language::English), "No");
    for (const vx::records::LanguageRow& row : vx::records::languages()) {
        const Language language = row.language;
        EXPECT_EQ(cell_text(Value(Sentinel::HasFlash), 2, language), "----");
        EXPECT_EQ(cell_text(Value(Sentinel::NoData), std::nullopt, language), "----");
        EXPECT_EQ(cell_text(Value(512.25F), 1, language), "512.2");
        EXPECT_EQ(cell_text(Value(5600.4F), 0, language), "5600");
        EXPECT_EQ(cell_text(Value(0.1F), std::nullopt, language), "0.10000000149011612") << "unknown unit: shortest exact";
    }
}
} // namespace
