#include "config/tables.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vx::config;

namespace {

struct LoadFailure {
    const char* what;
    std::string text;
    int line;
    std::string reason;
};

template <class Load>
void expect_failures(const std::vector<LoadFailure>& cases, Load load)
{
    const vx::test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.write("table", c.text);
        try {
            load(file);
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& error) {
            EXPECT_EQ(error.file(), file);
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(error.reason(), c.reason);
        }
    }
}

} // namespace

TEST(UnitCatalogue, IsSortedByNumberWithNamesTakenLiterally)
{
    const vx::test::TempDir dir;
    const auto file = dir.write("unitno", "[a]\nUnitNo = 2\nUnitName = %\nDecimalNumber = 1\n"
                                          "[b]\nUnitNo = 0\nDecimalNumber = +3\n"
                                          "[c]\nUnitNo = 1\nUnitName =\nDecimalNumber = 0\n");
    const UnitCatalogue expected = {{0, "", 3}, {1, "", 0}, {2, "%", 1}};
    EXPECT_EQ(load_units(file), expected);
}

TEST(UnitCatalogue, ReadsTheSameWithOrWithoutAByteOrderMark)
{
    const vx::test::TempDir dir;
    const std::string text = "[u]\nUnitNo = 0\nUnitName = µW/cm²\nDecimalNumber = 2\n";
    EXPECT_EQ(load_units(dir.write("plain", text)), load_units(dir.write("bom", "\xEF\xBB\xBF" + text)));
    EXPECT_EQ(load_units(dir.write("plain", text)).at(0).name, "µW/cm²");
}

TEST(UnitCatalogue, RefusesMissingKeysBadIntegersAndNumberingThatBreaksLookupByPosition)
{
    expect_failures(
        {
            {"key in the wrong letter case", "[3]\nUNITNO = 0\nDecimalNumber = 1\n", 1,
             "missing required key UnitNo in section [3]"},
            {"decimals missing", "\n[3]\nUnitNo = 0\n", 2, "missing required key DecimalNumber in section [3]"},
            {"not a number", "[u]\nUnitNo = 0\nDecimalNumber = abc\n", 3, "DecimalNumber is not an integer: abc"},
            {"not decimal", "[u]\nUnitNo = 0x1\nDecimalNumber = 1\n", 2, "UnitNo is not an integer: 0x1"},
            {"fraction", "[u]\nUnitNo = 0\nDecimalNumber = 1.5\n", 3, "DecimalNumber is not an integer: 1.5"},
            {"two signs", "[u]\nUnitNo = +-0\nDecimalNumber = 1\n", 2, "UnitNo is not an integer: +-0"},
            {"sign alone", "[u]\nUnitNo = -\nDecimalNumber = 1\n", 2, "UnitNo is not an integer: -"},
            {"beyond int", "[u]\nUnitNo = 0\nDecimalNumber = 2147483648\n", 3,
             "DecimalNumber is out of range: 2147483648"},
            {"beyond 64 bits", "[u]\nUnitNo = 99999999999999999999\nDecimalNumber = 1\n", 2,
             "UnitNo is out of range: 99999999999999999999"},
            {"negative decimals", "[u]\nUnitNo = 0\nDecimalNumber = -1\n", 3,
             "DecimalNumber must lie between 0 and 30: -1"},
            {"gap", "[a]\nUnitNo = 0\nDecimalNumber = 1\n[b]\nUnitNo = 2\nDecimalNumber = 1\n", 5,
             "UnitNo 1 is missing (unit numbers run 0, 1, 2, ... without gaps)"},
            {"not starting at 0", "[a]\nUnitNo = 1\nDecimalNumber = 1\n", 2,
             "UnitNo 0 is missing (unit numbers run 0, 1, 2, ... without gaps)"},
            {"repeat", "[a]\nUnitNo = 0\nDecimalNumber = 1\n[b]\nUnitNo = 0\nDecimalNumber = 2\n", 5,
             "UnitNo 0 is given twice"},
        },
        [](const auto& file) { load_units(file); });
}

TEST(ModelTable, MapsMeterNumbersWithTheLaterSectionWinning)
{
    const vx::test::TempDir dir;
    const auto file = dir.write("meterno", "[DEFAULT]\nVersion = 100\n"
                                           "[a]\nMeterNo = 3501\nUIIndex = 1\n"
                                           "[b]\nMeterNo = 2301\nUIIndex = 2\nVersion = 150\n"
                                           "[c]\nMeterNo = 3501\nUIIndex = 4\nVersion = -5\n");
    const ModelTable expected = {{2301, {2, 150}}, {3501, {4, -5}}};
    EXPECT_EQ(load_models(file), expected);
}

TEST(ModelTable, RefusesMissingOrNonIntegerValues)
{
    expect_failures(
        {
            {"no version", "[m]\nMeterNo = 1\nUIIndex = 1\n", 1, "missing required key Version in section [m]"},
            {"UIIndex words", "[m]\nMeterNo = 1\nUIIndex = abc\nVersion = 1\n", 3, "UIIndex is not an integer: abc"},
            {"version blank", "[m]\nMeterNo = 1\nUIIndex = 1\nVersion =\n", 4, "Version is not an integer: "},
        },
        [](const auto& file) { load_models(file); });
}

TEST(ProbeTable, UpperCasesKeysAndLetsTheLaterSectionWin)
{
    const vx::test::TempDir dir;
    const auto file = dir.write("probeno", "[a]\nProbeNo = 00a1b2c3\nProbeName = KR-10\n"
                                           "[b]\nProbeNo = 0000A020\nProbeName = KR-20\n"
                                           "[c]\nProbeNo = 00A1B2c3\nProbeName = uvc-254\n");
    const ProbeTable expected = {{"0000A020", "KR-20"}, {"00A1B2C3", "uvc-254"}};
    EXPECT_EQ(load_probes(file), expected);
}

TEST(ProbeTable, RequiresBothKeys)
{
    expect_failures({{"no name", "[p]\nProbeNo = 00000001\n", 1, "missing required key ProbeName in section [p]"}},
                    [](const auto& file) { load_probes(file); });
}

TEST(Tables, AreEmptyWhenTheFileIsMissingOrALinkLeadsNowhere)
{
    const vx::test::TempDir dir;
    std::vector<std::filesystem::path> paths{dir.path() / "absent"};
#ifndef _WIN32 // links need a privilege on Windows
    std::filesystem::create_symlink(dir.path() / "absent", dir.path() / "dangling");
    paths.push_back(dir.path() / "dangling");
#endif
    for (const auto& path : paths) {
        EXPECT_TRUE(load_units(path).empty());
        EXPECT_TRUE(load_models(path).empty());
        EXPECT_TRUE(load_probes(path).empty());
    }
}
