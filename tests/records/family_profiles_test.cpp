// The family profile table: what the program knows about each model family.
#include "records/family_profiles.h"
#include "records/spectrum.h"

#include <gtest/gtest.h>

namespace vx::records {
namespace {

const FamilyProfile& family(int ui_index)
{
    const FamilyProfile* found = find_family(ui_index);
    if (!found)
        throw std::invalid_argument("no family " + std::to_string(ui_index));
    return *found;
}

TEST(FamilyProfiles, sixFamiliesEachNamedByItsFunctionCode)
{
    EXPECT_EQ(family_profiles().size(), 6u);
    for (int code = 0; code < 6; ++code)
        EXPECT_EQ(family_by_function_code(static_cast<std::uint8_t>(code)), &family(code + 1));
    EXPECT_EQ(family_by_function_code(6), nullptr);
    EXPECT_EQ(find_family(0), nullptr);
    EXPECT_EQ(find_family(7), nullptr);
}

TEST(FamilyProfiles, onlyFourAndSixKeepNamesAndReadTheirDataWith0x41)
{
    for (const FamilyProfile& f : family_profiles()) {
        const bool named = f.ui_index == 4 || f.ui_index == 6;
        EXPECT_EQ(f.keeps_names(), named) << f.ui_index;
        EXPECT_EQ(f.memory.data_function, named ? 0x41 : 0x40) << f.ui_index;
    }
}

TEST(FamilyProfiles, familiesOneAndFourReadTheirModeFromTheirOwnCellAndTheOthersIgnoreIt)
{
    EXPECT_EQ(family(1).mode_cell, (protocol::ModeCell{0x38, 0x40}));
    EXPECT_EQ(family(4).mode_cell, (protocol::ModeCell{0x40, 0x41}));
    for (int ui_index : {2, 3, 5, 6}) {
        EXPECT_FALSE(family(ui_index).has_mode());
        EXPECT_EQ(family(ui_index).find_mode(1), family(ui_index).find_mode(0));
    }
    EXPECT_EQ(family(1).find_mode(2), nullptr);
    EXPECT_THROW(mode_profile(&family(4), 2), UnsupportedLayout);
    EXPECT_THROW(mode_profile(nullptr, 0), UnsupportedLayout);
}

TEST(FamilyProfiles, onesAndFoursLayoutsAreTheSameAndPpfdMovesTheSpectrumToSlotZero)
{
    for (int mode : {0, 1}) {
        const ModeProfile& one = mode_profile(&family(1), mode);
        const ModeProfile& four = mode_profile(&family(4), mode);
        EXPECT_EQ(one.layout.data(), four.layout.data());
        EXPECT_EQ(one.spectrum_slot, mode == 1 ? 0 : 15);
    }
    for (int ui_index : {2, 3, 5})
        EXPECT_EQ(mode_profile(&family(ui_index), 0).spectrum_slot, 15);
    EXPECT_FALSE(family(6).has_spectrum());
    EXPECT_TRUE(family(1).has_spectrum());
}

TEST(FamilyProfiles, onlyFamilySixHasAProbeSlotAndItIsShownInTheFirstColumn)
{
    for (const FamilyProfile& f : family_profiles())
        EXPECT_EQ(f.probe_slot.has_value(), f.ui_index == 6) << f.ui_index;
    EXPECT_EQ(mode_profile(&family(6), 0).layout.front().slot, *family(6).probe_slot);
}

TEST(FamilyProfiles, everyColumnReadsARecordSlotAndAUnitPositionThatExist)
{
    for (const FamilyProfile& f : family_profiles()) {
        for (const ModeProfile& m : f.modes) {
            EXPECT_FALSE(m.layout.empty());
            for (const Column& c : m.layout) {
                EXPECT_TRUE(c.slot >= 0 && c.slot < 49) << f.ui_index << "/" << m.mode;
                EXPECT_TRUE(c.unit_index >= 0 && c.unit_index < 60) << f.ui_index << "/" << m.mode;
            }
            if (m.spectrum_slot) {
                EXPECT_LE(*m.spectrum_slot + METER_GRID.points, 49);
            }
        }
    }
}

} // namespace
} // namespace vx::records
