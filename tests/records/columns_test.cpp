#include "records/columns.h"
#include "records/texts.h"
#include "records/value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::records {
namespace {

using Headers = std::vector<std::string>;

protocol::UnitNumbers all_units(std::uint16_t number)
{
    return protocol::UnitNumbers(60, number);
}

// 0: lx with 1 decimal, 1: no name with 2 decimals, 2: μW/cm² with 0 decimals.
const config::UnitCatalogue CATALOGUE{{0, "lx", 1}, {1, "", 2}, {2, "μW/cm²", 0}};

std::optional<Headers> headers(int family, int mode, const protocol::UnitNumbers& units, Language language)
{
    return column_headers(find_family(family), mode, units, CATALOGUE, language);
}

TEST(Columns, eachOfTheEightLayoutsHasItsColumnCountBeforeTheOperationColumn)
{
    struct Key {
        int ui_index, mode;
        std::size_t columns;
    };
    for (const Key k : {Key{1, 0, 13}, Key{1, 1, 12}, Key{2, 0, 5}, Key{3, 0, 8}, Key{4, 0, 14}, Key{4, 1, 13},
                        Key{5, 0, 8}, Key{6, 0, 9}}) {
        const auto texts = headers(k.ui_index, k.mode, all_units(0), Language::Chinese);
        ASSERT_TRUE(texts) << k.ui_index << "/" << k.mode;
        EXPECT_EQ(texts->size(), k.columns) << k.ui_index << "/" << k.mode;
    }
}

TEST(Columns, headersCarryTheUnitOnASecondLineUnlessItHasNoName)
{
    auto units = all_units(0);
    units[1] = 1;  // no name
    units[46] = 2; // UV power in μW/cm²
    EXPECT_EQ(*headers(2, 0, units, Language::English),
              (Headers{"Illuminance\n(lx)", "Illuminance MAX", "Power\n(μW/cm²)", "Power MAX\n(lx)", "CCT\n(lx)"}));
    EXPECT_EQ(headers(2, 0, units, Language::Chinese)->front(), "照度\n(lx)");
}

TEST(Columns, namedFamiliesStartWithTheNameColumnAndPpfdKeepsClimateUnitsAt11And12)
{
    auto units = all_units(0);
    units[11] = 1;
    units[12] = 1;
    const auto texts = headers(4, 1, units, Language::English);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->at(0), "Test Name");
    EXPECT_EQ(texts->at(1), "PPFD\n(lx)");
    EXPECT_EQ(texts->at(11), "Temperature");
    EXPECT_EQ(texts->at(12), "Humidity");
    EXPECT_EQ(headers(6, 0, units, Language::Chinese)->front(), "名称");
}

TEST(Columns, noHeadersWithoutFamilyWithoutAllUnitNumbersOrWithoutLayout)
{
    EXPECT_FALSE(headers(0, 0, all_units(0), Language::Chinese));
    EXPECT_FALSE(headers(1, 0, protocol::UnitNumbers(59, 0), Language::Chinese));
    EXPECT_FALSE(headers(1, 2, all_units(0), Language::Chinese));
    EXPECT_FALSE(headers(7, 0, all_units(0), Language::Chinese));
}

TEST(Columns, aUnitNumberOutsideTheCatalogueShowsAQuestionMarkAndTheShortestExactNumber)
{
    auto units = all_units(0);
    units[0] = 99;
    EXPECT_EQ(headers(3, 0, units, Language::English)->front(), "Luminance\n(?)");
    EXPECT_EQ(decimals_for(0, units, CATALOGUE), std::nullopt);
    EXPECT_EQ(decimals_for(70, units, CATALOGUE), std::nullopt); // no such position
    EXPECT_EQ(decimals_for(1, units, CATALOGUE), 1);
}

TEST(Columns, aHeaderBecomesOneSheetLineWithSquareMetresAsOneCharacter)
{
    EXPECT_EQ(flattened_header("Power\n(μW/cm²)"), "Power (μW/c㎡)");
    EXPECT_EQ(flattened_header("照度\n(W/m²)"), "照度 (W/㎡)");
    EXPECT_EQ(flattened_header("AVG"), "AVG");
}

} // namespace
} // namespace vx::records
