// Record sets as the sheets the window's tables show and its export writes.
#include "records/sheets.h"

#include "sim/sim_record.h"

#include <gtest/gtest.h>

namespace vx::records {
namespace {

// 0: lx, 1 decimal; 1: no name, 2 decimals; 2: W/m², 0 decimals.
const config::UnitCatalogue UNITS{{0, "lx", 1}, {1, "", 2}, {2, "W/m²", 0}};
const config::ProbeTable PROBES{{"0000A010", "KR-10"}, {"0000A020", "KR-20"}};

protocol::Bytes bytes_of(const sim::SimRecord& record)
{
    return {record.bytes.begin(), record.bytes.end()};
}

RecordSet set_of(int ui_index, int mode, const std::vector<sim::SimRecord>& records,
                 std::vector<std::string> names = {})
{
    RecordSet set{{}, find_family(ui_index), protocol::UnitNumbers(60, 0), mode, {}};
    set.unit_numbers[1] = 1;
    set.unit_numbers[46] = 2;
    std::vector<protocol::Bytes> raw;
    for (const auto& r : records)
        raw.push_back(bytes_of(r));
    ProbeNamer namer(PROBES);
    append_read(set, raw, names, namer);
    return set;
}

TEST(RecordsSheet, namedFamilyRowsStartWithTheNameAndMeasuredNumbersKeepTheirDecimals)
{
    sim::SimRecord r;
    r.slot(0, 512.25).slot(1, 2.5).slot(6, protocol::NO_FLASH).slot(7, protocol::HAS_FLASH);
    const RecordSet set = set_of(4, 0, {r}, {"No"});
    const Sheet sheet = records_sheet(set, UNITS, Language::English);
    ASSERT_EQ(sheet.header.size(), 14u);
    EXPECT_EQ(sheet.header[0], "Test Name");
    EXPECT_EQ(sheet.header[1], "Illuminance (lx)");
    EXPECT_EQ(sheet.header[2], "MAX");
    ASSERT_EQ(sheet.rows.size(), 1u);
    const auto& row = sheet.rows[0];
    ASSERT_EQ(row.size(), 14u);
    EXPECT_EQ(row[0].text, "No") << "a name is data, never a sentinel";
    EXPECT_FALSE(row[0].number);
    EXPECT_EQ(row[1].text, "512.2");
    EXPECT_EQ(row[1].number, 512.25);
    EXPECT_EQ(row[1].decimals, 1);
    EXPECT_EQ(row[2].text, "2.50");
    EXPECT_EQ(row[2].decimals, 2);
    EXPECT_EQ(row[7].text, "No");
    EXPECT_FALSE(row[7].number);
    EXPECT_EQ(row[8].text, "----");
    EXPECT_EQ(records_sheet(set, UNITS, Language::Chinese).rows[0][7].text, "无频闪");
    EXPECT_EQ(records_sheet(set, UNITS, Language::Chinese).rows[0][0].text, "No");
}

TEST(RecordsSheet, probeCellsShowTheProbeNameWithKr20BandsNumberedInLoadOrder)
{
    std::vector<sim::SimRecord> records;
    for (std::uint32_t key : {0xA020u, 0xA020u, 0xA020u, 0xA020u, 0xA010u, 0xA020u, 0x12345678u}) {
        sim::SimRecord r;
        r.probe(key).slot(1, 1.5);
        records.push_back(r);
    }
    const Sheet sheet = records_sheet(set_of(6, 0, records), UNITS, Language::Chinese);
    std::vector<std::string> probes;
    for (const auto& row : sheet.rows) {
        probes.push_back(row[1].text);
        EXPECT_FALSE(row[1].number);
    }
    EXPECT_EQ(probes, (std::vector<std::string>{"KR-20（UVC）", "KR-20（UVB）", "KR-20（UVA）", "KR-20（UVC）", "KR-10",
                                                "KR-20（UVC）", ""}));
}

TEST(SpectrumSheet, numbersNamesAndThirtyOneValuesWithSentinelsAsZero)
{
    sim::SimRecord r;
    for (std::size_t j = 0; j < 31; ++j)
        r.slot(15 + j, 0.25 * static_cast<double>(j));
    r.slot(16, protocol::NO_DATA);
    const RecordSet set = set_of(4, 0, {r, r}, {"a", "b"});
    const Sheet sheet = spectrum_sheet(set, UNITS, Language::Chinese);
    ASSERT_EQ(sheet.header.size(), 33u);
    EXPECT_EQ(sheet.header[0], "序号");
    EXPECT_EQ(sheet.header[1], "名称");
    EXPECT_EQ(sheet.header[2], "400nm");
    EXPECT_EQ(sheet.header[32], "700nm");
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[1][0].text, "2");
    EXPECT_EQ(sheet.rows[1][1].text, "b");
    EXPECT_EQ(sheet.rows[0][2].text, "0.0");
    EXPECT_EQ(sheet.rows[0][3].text, "0.0") << "a sentinel counts as zero";
    EXPECT_EQ(sheet.rows[0][3].number, 0.0);
    EXPECT_EQ(sheet.rows[0][4].text, "0.5");
    EXPECT_EQ(spectrum_sheet(set_of(2, 0, {r}), UNITS, Language::English).header.size(), 32u);
}

TEST(SpectrumSheet, ppfdModeTakesSlotsZeroToThirtyWithTheDecimalsOfUnits15To45)
{
    sim::SimRecord r;
    r.slot(0, 1.25).slot(30, 2.0).slot(31, 99.0); // slot 31 is PPFD, no longer spectrum
    RecordSet set = set_of(1, 1, {r});
    set.unit_numbers[15] = 1; // 2 decimals for 400 nm
    const auto values = spectrum_values(set, set.records[0]);
    EXPECT_EQ(values[0], 1.25);
    EXPECT_EQ(values[30], 2.0);
    std::vector<int> decimals(31, 1);
    decimals[0] = 2;
    EXPECT_EQ(spectrum_decimals(set.unit_numbers, UNITS), decimals);
    EXPECT_EQ(spectrum_sheet(set, UNITS, Language::English).rows[0][1].text, "1.25");
}

TEST(SpectrumSheet, aSpectralUnitTheCatalogueLacksIsRefused)
{
    RecordSet set = set_of(3, 0, {sim::SimRecord{}});
    set.unit_numbers[45] = 99;
    EXPECT_THROW(spectrum_sheet(set, UNITS, Language::English), SpectrumUnitError);
}

TEST(RecordSet, aReadStopsAtABrokenRecordAndKeepsTheOnesBefore)
{
    RecordSet set{{}, find_family(2), protocol::UnitNumbers(60, 0), 0, {}};
    ProbeNamer namer(PROBES);
    const std::vector<protocol::Bytes> raw{protocol::Bytes(196, 0), protocol::Bytes(195, 0), protocol::Bytes(196, 0)};
    EXPECT_ANY_THROW(append_read(set, raw, {}, namer));
    ASSERT_EQ(set.records.size(), 1u);
    EXPECT_EQ(set.records[0].number, 1u);
    RecordSet without_layout{{}, find_family(1), protocol::UnitNumbers(60, 0), 5, {}};
    EXPECT_THROW(append_read(without_layout, raw, {}, namer), UnsupportedLayout);
    EXPECT_TRUE(without_layout.records.empty());
}

} // namespace
} // namespace vx::records
