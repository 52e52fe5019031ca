/*
 * Checks how column headers and cell texts follow from a family, a mode, the unit numbers and a
 * unit catalogue. Tests that need particular units start from a list with the same catalogue
 * number at every position and change only the few they are about, so a header that reads the
 * wrong position shows the wrong unit. The tests share only constant data and can run in any
 * order.
 */
#include "ui/layouts.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using vx::ui::header_texts;

vx::protocol::UnitNumbers all_units(std::uint16_t number)
{
    return vx::protocol::UnitNumbers(60, number);
}

// 0: lx with 1 decimal, 1: no name with 2 decimals, 2: m² with 0 decimals.
const vx::config::UnitCatalogue CATALOGUE{{0, "lx", 1}, {1, "", 2}, {2, "μW/cm²", 0}};

TEST(Layouts, eachOfTheEightKeysHasItsColumnCount)
{
    struct Key {
        int ui_index, mode, columns;
    };
    // Families 1 and 4 have a layout for each of two modes and the other four have one, which
    // makes 2 + 1 + 1 + 2 + 1 + 1 = 8 keys. The size check after the loop fails when a layout is
    // added without a row here.
    for (const Key k : {Key{1, 0, 14}, Key{1, 1, 13}, Key{2, 0, 6}, Key{3, 0, 9}, Key{4, 0, 15}, Key{4, 1, 14},
                        Key{5, 0, 9}, Key{6, 0, 10}}) {
        const auto texts = header_texts(k.ui_index, k.mode, all_units(0), CATALOGUE, true);
        ASSERT_TRUE(texts) << k.ui_index << "/" << k.mode;
        EXPECT_EQ(texts->size(), k.columns) << k.ui_index << "/" << k.mode;
    }
    EXPECT_EQ(vx::ui::SPECS.size(), 8u);
}

TEST(Layouts, familiesWithoutModeIgnoreIt)
{
    for (int family : {2, 3, 5, 6})
        EXPECT_EQ(vx::ui::find_layout(family, 1), vx::ui::find_layout(family, 0));
    EXPECT_NE(vx::ui::find_layout(1, 1), vx::ui::find_layout(1, 0));
}

TEST(Layouts, headersCarryTheUnitOnASecondLineUnlessItHasNoName)
{
    auto units = all_units(0);
    // Position 1 feeds the second header and position 46 the third; Power MAX reads another
    // position and so keeps lx.
    units[1] = 1;  // no name
    units[46] = 2; // UV power in μW/cm²
    const auto english = header_texts(2, 0, units, CATALOGUE, false);
    ASSERT_TRUE(english);
    EXPECT_EQ(*english, (QStringList{"Illuminance\n(lx)", "Illuminance MAX", "Power\n(μW/cm²)", "Power MAX\n(lx)",
                                     "CCT\n(lx)", "Operation"}));
    const auto chinese = header_texts(2, 0, units, CATALOGUE, true);
    EXPECT_EQ(chinese->front(), QStringLiteral("照度\n(lx)"));
    EXPECT_EQ(chinese->back(), QStringLiteral("操作"));
}

TEST(Layouts, namedFamiliesStartWithTheNameColumnAndPpfdKeepsClimateUnitsAt11And12)
{
    auto units = all_units(0);
    // The other positions stay at lx, so a bare title in columns 11 and 12 shows that they read
    // these two entries.
    units[11] = 1;
    units[12] = 1;
    const auto texts = header_texts(4, 1, units, CATALOGUE, false);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at(0), QStringLiteral("Test Name"));
    EXPECT_EQ(texts->at(1), QStringLiteral("PPFD\n(lx)"));
    EXPECT_EQ(texts->at(11), QStringLiteral("Temperature"));
    EXPECT_EQ(texts->at(12), QStringLiteral("Humidity"));
    EXPECT_EQ(header_texts(6, 0, units, CATALOGUE, true)->front(), QStringLiteral("名称"));
}

TEST(Layouts, noHeadersWithoutFamilyWithoutAllUnitNumbersOrWithoutLayout)
{
    EXPECT_FALSE(header_texts(0, 0, all_units(0), CATALOGUE, true));
    // One number short of the 60 is enough to get no headers, although family 1 in mode 0 has a
    // layout.
    EXPECT_FALSE(header_texts(1, 0, vx::protocol::UnitNumbers(59, 0), CATALOGUE, true));
    EXPECT_FALSE(header_texts(1, 2, all_units(0), CATALOGUE, true));
    EXPECT_FALSE(header_texts(7, 0, all_units(0), CATALOGUE, true));
}

TEST(Layouts, aUnitNumberOutsideTheCatalogueShowsAQuestionMarkAndTheShortestExactNumber)
{
    auto units = all_units(0);
    units[0] = 99;
    EXPECT_EQ(header_texts(3, 0, units, CATALOGUE, false)->front(), QStringLiteral("Luminance\n(?)"));
    EXPECT_EQ(vx::ui::formatted(0.1, 0, units, CATALOGUE), QStringLiteral("0.1"));
    EXPECT_EQ(vx::ui::formatted(0.1, 70, units, CATALOGUE), QStringLiteral("0.1")); // no such position
}

TEST(Layouts, formattedUsesTheUnitDecimalsAndPassesTextsThrough)
{
    const auto units = all_units(0);
    // 512.25 is exact in binary and lies midway between 512.2 and 512.3; the tie goes to the even
    // digit.
    EXPECT_EQ(vx::ui::formatted(512.25, 0, units, CATALOGUE), QStringLiteral("512.2"));
    EXPECT_EQ(vx::ui::formatted(std::string("----"), 0, units, CATALOGUE), QStringLiteral("----"));
    EXPECT_EQ(vx::ui::formatted(std::string("无频闪"), 0, units, CATALOGUE), QStringLiteral("无频闪"));
    auto integer_units = all_units(2);
    EXPECT_EQ(vx::ui::formatted(5600.4, 4, integer_units, CATALOGUE), QStringLiteral("5600"));
}
} // namespace
