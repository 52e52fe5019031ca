// The demo's meter: every unit it reports is in the shipped catalogue, its records look like real
// measurements with every sentinel somewhere, and the whole program reads it for every layout.
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

#include "config/tables.h"
#include "demo/demo_catalogue.h"
#include "protocol/record_values.h"
#include "ui/main_window.h"
#include "ui/records_page.h"

#include "ui/records_model.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace vx::test {
namespace {

config::UnitCatalogue shipped_units()
{
    return config::load_units(std::filesystem::path(VX_SOURCE_DIR) / "resources/config/unitno");
}

float number_in(const sim::SimRecord& record, std::size_t slot)
{
    float value = 0;
    std::memcpy(&value, record.bytes.data() + 4 * slot, 4);
    return value;
}

bool holds(const sim::SimRecord& record, std::size_t slot, const protocol::Slot& sentinel)
{
    return std::equal(sentinel.begin(), sentinel.end(), record.bytes.begin() + 4 * static_cast<long>(slot));
}

TEST(DemoCatalogue, everyReportedUnitIsListedInTheShippedCatalogue)
{
    const auto units = shipped_units();
    ASSERT_FALSE(units.empty());
    for (int family = 1; family <= 6; ++family) {
        for (auto number : demo::demo_unit_numbers(family)) {
            EXPECT_LT(number, units.size()) << "family " << family;
        }
    }
    const auto family4 = demo::demo_unit_numbers(4);
    EXPECT_EQ(units.at(family4[0]).name, "lx");
    EXPECT_EQ(units.at(family4[4]).name, "K");
    EXPECT_EQ(units.at(family4[6]).name, "Hz");
    EXPECT_EQ(units.at(family4[11]).name, "°C");
    EXPECT_EQ(units.at(family4[48]).name, "µmol/m²/s");
}

TEST(DemoCatalogue, theDefaultMeterHoldsNamedRealisticRecordsWithEverySentinel)
{
    const auto records = demo::demo_records(4, 0, 120);
    ASSERT_EQ(records.size(), 120u);
    std::set<std::string> names;
    bool no_flash = false, has_flash = false, no_data = false;
    for (const auto& record : records) {
        EXPECT_FALSE(record.name.empty());
        EXPECT_LE(record.name.size(), protocol::NAME_LENGTH);
        names.insert(record.name);
        const float cct = number_in(record, 4);
        EXPECT_GE(cct, 2700.0f);
        EXPECT_LE(cct, 6500.0f);
        EXPECT_GT(number_in(record, 0), 10.0f);
        EXPECT_GE(number_in(record, 1), number_in(record, 0)); // the maximum is no less than the reading
        for (std::size_t slot = 15; slot <= 45; ++slot) {
            EXPECT_GT(number_in(record, slot), 0.0f);
        }
        for (std::size_t slot = 0; slot < protocol::SLOT_COUNT; ++slot) {
            no_flash |= holds(record, slot, protocol::NO_FLASH);
            has_flash |= holds(record, slot, protocol::HAS_FLASH);
            no_data |= holds(record, slot, protocol::NO_DATA);
        }
    }
    EXPECT_EQ(names.size(), records.size());
    EXPECT_TRUE(no_flash);
    EXPECT_TRUE(has_flash);
    EXPECT_TRUE(no_data);
    EXPECT_EQ(demo::demo_records(4, 0, 120), records); // the same on every run
}

TEST(DemoCatalogue, refusesSettingsNoMeterHas)
{
    EXPECT_THROW(demo::make_demo_instrument({.family = 7}), std::invalid_argument);
    EXPECT_THROW(demo::make_demo_instrument({.family = 4, .mode = 2}), std::invalid_argument);
    EXPECT_THROW(demo::make_demo_instrument({.family = 4, .mode = 0, .records = -1}), std::invalid_argument);
}

struct Layout {
    int family;
    int mode;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << "family " << layout.family << " mode " << layout.mode;
}

class DemoRead : public ::testing::TestWithParam<Layout> {};

TEST_P(DemoRead, theProgramReadsEveryRecordOfTheDemoMeterWithoutComplaint)
{
    qt_app();
    ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    const auto [family, mode] = GetParam();
    auto meter = demo::make_demo_instrument(
        {.family = family, .mode = mode, .records = 30, .report_delay = std::chrono::microseconds{0}});
    ui::MainWindow window(meter->backend());
    window.poll();
    ASSERT_TRUE(window.connection().ready());
    window.page().read_records();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.page().reading(); }, 20000));
    EXPECT_EQ(window.page().model()->rowCount(), 30);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text.toStdString();
    // The headers carry the units of the shipped catalogue.
    const int first_with_unit = family == 6 ? 2 : family == 4 ? 1 : 0; // after the name and probe columns
    const QString header = window.page().model()->headerData(first_with_unit, Qt::Horizontal).toString();
    EXPECT_TRUE(header.contains(QLatin1Char('('))) << header.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DemoCatalogue, DemoRead,
                         ::testing::Values(Layout{1, 0}, Layout{1, 1}, Layout{2, 0}, Layout{3, 0}, Layout{4, 0},
                                           Layout{4, 1}, Layout{5, 0}, Layout{6, 0}),
                         [](const auto& info) {
                             return "family" + std::to_string(info.param.family) + "mode" +
                                    std::to_string(info.param.mode);
                         });

} // namespace
} // namespace vx::test
