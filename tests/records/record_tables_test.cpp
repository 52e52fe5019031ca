// Record sets as the tables the window shows and every file writes.
#include "records/record_tables.h"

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

std::vector<std::string> titles(const RecordTable& table)
{
    std::vector<std::string> out;
    for (const TableColumn& column : table.columns())
        out.push_back(column.sheet_title);
    return out;
}

TEST(RecordsTable, namedFamilyRowsStartWithTheNameAndMeasuredNumbersKeepTheirDecimals)
{
    sim::SimRecord r;
    r.slot(0, 512.25).slot(1, 2.5).slot(6, protocol::NO_FLASH).slot(7, protocol::HAS_FLASH);
    const RecordSet set = set_of(4, 0, {r}, {"No"});
    const RecordsTable table(set, UNITS, Language::English);
    const std::vector<std::string> header = titles(table);
    ASSERT_EQ(header.size(), 14u);
    EXPECT_EQ(header[0], "Test Name");
    EXPECT_EQ(header[1], "Illuminance (lx)");
    EXPECT_EQ(table.columns()[1].title, "Illuminance\n(lx)") << "the window's title keeps its line break";
    EXPECT_EQ(table.columns()[1].key, "illuminance");
    EXPECT_EQ(header[2], "MAX");
    ASSERT_EQ(table.rows(), 1u);
    EXPECT_EQ(table.text(0, 0), "No") << "a name is data, never a sentinel";
    EXPECT_EQ(table.cell(0, 0).kind, CellKind::text);
    EXPECT_FALSE(table.number(0, 0));
    EXPECT_EQ(table.text(0, 1), "512.2");
    EXPECT_EQ(table.number(0, 1), 512.2) << "the number as its text reads, ties to even";
    EXPECT_EQ(table.cell(0, 1).number, 512.25) << "the cell keeps the value as stored";
    EXPECT_EQ(table.text(0, 2), "2.50");
    EXPECT_EQ(table.columns()[2].decimals, 2);
    EXPECT_EQ(table.text(0, 7), "No");
    EXPECT_EQ(table.cell(0, 7).sentinel, protocol::Sentinel::NoFlash);
    EXPECT_FALSE(table.number(0, 7));
    EXPECT_EQ(table.text(0, 8), "----");
    const RecordsTable chinese(set, UNITS, Language::Chinese);
    EXPECT_EQ(chinese.text(0, 7), "无频闪");
    EXPECT_EQ(chinese.text(0, 0), "No");
}

TEST(RecordsTable, probeCellsShowTheProbeNameWithKr20BandsNumberedInLoadOrder)
{
    std::vector<sim::SimRecord> records;
    for (std::uint32_t key : {0xA020u, 0xA020u, 0xA020u, 0xA020u, 0xA010u, 0xA020u, 0x12345678u}) {
        sim::SimRecord r;
        r.probe(key).slot(1, 1.5);
        records.push_back(r);
    }
    const RecordSet set = set_of(6, 0, records);
    const RecordsTable table(set, UNITS, Language::Chinese);
    std::vector<std::string> probes;
    for (std::size_t r = 0; r < table.rows(); ++r) {
        probes.push_back(table.text(r, 1));
        EXPECT_FALSE(table.number(r, 1));
    }
    EXPECT_EQ(probes, (std::vector<std::string>{"KR-20（UVC）", "KR-20（UVB）", "KR-20（UVA）", "KR-20（UVC）", "KR-10",
                                                "KR-20（UVC）", ""}));
}

TEST(SpectrumTable, numbersNamesAndThirtyOneValuesWithSentinelsAsZero)
{
    sim::SimRecord r;
    for (std::size_t j = 0; j < 31; ++j)
        r.slot(15 + j, 0.25 * static_cast<double>(j));
    r.slot(16, protocol::NO_DATA);
    const RecordSet set = set_of(4, 0, {r, r}, {"a", "b"});
    const SpectrumTable table(set, UNITS, Language::Chinese);
    const std::vector<std::string> header = titles(table);
    ASSERT_EQ(header.size(), 33u);
    EXPECT_EQ(header[0], "序号");
    EXPECT_EQ(header[1], "名称");
    EXPECT_EQ(header[2], "400nm");
    EXPECT_EQ(header[32], "700nm");
    EXPECT_EQ(table.columns()[32].wavelength_nm, 700);
    ASSERT_EQ(table.rows(), 2u);
    EXPECT_EQ(table.text(1, 0), "2");
    EXPECT_FALSE(table.number(1, 0)) << "a row's number is no measurement";
    EXPECT_EQ(table.text(1, 1), "b");
    EXPECT_EQ(table.text(0, 2), "0.0");
    EXPECT_EQ(table.text(0, 3), "0.0") << "a sentinel reads as zero";
    EXPECT_EQ(table.number(0, 3), 0.0);
    EXPECT_EQ(table.cell(0, 3).kind, CellKind::sentinel) << "and stays a sentinel for files that say so";
    EXPECT_EQ(table.text(0, 4), "0.5");
    const RecordSet unnamed = set_of(2, 0, {r});
    EXPECT_EQ(SpectrumTable(unnamed, UNITS, Language::English).column_count(), 32u);
    const RecordSet without_spectrum = set_of(6, 0, {r});
    EXPECT_THROW(SpectrumTable(without_spectrum, UNITS, Language::English), UnsupportedLayout);
}

TEST(SpectrumTable, ppfdModeTakesSlotsZeroToThirtyWithTheDecimalsOfUnits15To45)
{
    sim::SimRecord r;
    r.slot(0, 1.25).slot(30, 2.0).slot(31, 99.0); // slot 31 is PPFD, no longer spectrum
    RecordSet set = set_of(1, 1, {r});
    set.unit_numbers[15] = 1; // 2 decimals for 400 nm
    const auto values = spectrum_of(set, set.records[0])->shown_values();
    EXPECT_EQ(values[0], 1.25);
    EXPECT_EQ(values[30], 2.0);
    std::vector<int> decimals(31, 1);
    decimals[0] = 2;
    EXPECT_EQ(spectrum_decimals(set.unit_numbers, UNITS), decimals);
    EXPECT_EQ(SpectrumTable(set, UNITS, Language::English).text(0, 1), "1.25");
}

TEST(SpectrumTable, aSpectralUnitTheCatalogueLacksIsRefusedOrReadInItsShortestForm)
{
    RecordSet set = set_of(3, 0, {sim::SimRecord{}.slot(45, 0.125)});
    set.unit_numbers[45] = 99;
    EXPECT_THROW(spectrum_decimals(set.unit_numbers, UNITS), SpectrumUnitError);
    const SpectrumTable table(set, UNITS, Language::English);
    EXPECT_EQ(table.text(0, 31), "0.125");
    EXPECT_FALSE(table.number(0, 31)) << "without decimals no file keeps it as a number";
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
