#include "config/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

using namespace vx::config;

namespace {

const std::filesystem::path SHIPPED = std::filesystem::path(VX_SOURCE_DIR) / "resources" / "config";

} // namespace

TEST(ShippedTables, UnitCatalogueLoadsWithoutGapsAndHoldsTheUnitsTheMetersReport)
{
    const auto units = load_units(SHIPPED / "unitno"); // the loader refuses gaps and repeats
    ASSERT_EQ(units.size(), 64u);
    const std::vector<std::pair<long long, std::string>> known = {
        {0, "lx"}, {1, "fc"}, {2, "cd/m²"}, {4, "K"}, {5, "Hz"}, {6, "%"}, {7, ""}, {8, "°C"}, {9, "%RH"},
        {10, "µmol/m²/s"}, {11, "mW/cm²"}, {12, "W/m²"}, {13, "mJ/cm²"}, {14, "µW/cm²"}, {15, "s"},
        {16, "mW/m²/nm"}, {17, ""}, {18, ""}, {19, ""},
    };
    for (const auto& [number, name] : known) {
        EXPECT_EQ(units.at(static_cast<std::size_t>(number)).name, name) << "unit " << number;
    }
}

TEST(ShippedTables, ModelTableCoversEveryFamilyWithSensibleFirmwareMinimums)
{
    const auto models = load_models(SHIPPED / "meterno");
    std::set<int> families;
    for (const auto& [meter, entry] : models) {
        EXPECT_GE(entry.ui_index, 1) << meter;
        EXPECT_LE(entry.ui_index, 6) << meter;
        EXPECT_GE(entry.min_firmware, 100) << meter;
        families.insert(entry.ui_index);
    }
    EXPECT_EQ(families, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ShippedTables, ProbeTableUsesEightHexDigitKeysAndKnowsTheKr20)
{
    const auto probes = load_probes(SHIPPED / "probeno");
    for (const auto& [key, name] : probes) {
        EXPECT_EQ(key.size(), 8u) << key;
        EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c); })) << key;
    }
    EXPECT_TRUE(std::any_of(probes.begin(), probes.end(), [](const auto& entry) { return entry.second == "KR-20"; }));
}
