#include "ui/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
        EXPECT_EQ(vx::ui::value_text(c.value, c.decimals).toStdString(), c.text)
            << c.value << " with " << c.decimals << " decimals";
}

TEST(ValueText, capsAnAbsurdDecimalCountInsteadOfAllocatingIt)
{
    const QString text = vx::ui::value_text(1.0, 1'000'000'000);
    EXPECT_EQ(text.size(), 2 + 1100);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1.000")));
}

TEST(ValueText, shortestTextReadsBackAsTheSameNumber)
{
    for (double v : {0.1, static_cast<double>(0.1f), 1e30, -2.5, 123456.789, 5e-324}) {
        const QString text = vx::ui::shortest_value_text(v);
        EXPECT_EQ(text.toDouble(), v) << text.toStdString();
    }
    EXPECT_EQ(vx::ui::shortest_value_text(std::nan("")), QStringLiteral("nan"));
}
} // namespace
