// The family profile table: the one place that knows the model families.
#include "records/family_profiles.h"

#include "protocol/frame.h"

#include <algorithm>
#include <string>

namespace vx::records {
namespace {
using T = Texts;

constexpr Column ILLUMINANCE[] = {
    {0, 0, &T::illuminance},
    {1, 1, &T::maximum},
    {2, 2, &T::minimum},
    {3, 3, &T::average},
    {4, 4, &T::cct},
    {5, 5, &T::uv_index},
    {6, 6, &T::flicker_frequency},
    {7, 7, &T::flicker_depth},
    {10, 10, &T::ra},
    {11, 11, &T::temperature},
    {12, 12, &T::humidity},
    {13, 13, &T::sdcm},
    {14, 14, &T::blue_light_hazard},
};

// In PPFD mode the record holds the spectrum first, so slots and unit positions part ways;
// temperature and humidity keep their unit positions 11 and 12.
constexpr Column PPFD[] = {
    {31, 48, &T::ppfd},
    {32, 49, &T::maximum},
    {33, 50, &T::minimum},
    {34, 51, &T::average},
    {35, 52, &T::ppfd_blue},
    {36, 53, &T::ppfd_green},
    {37, 54, &T::ppfd_red},
    {38, 55, &T::ypfd},
    {39, 56, &T::chlorophyll_a},
    {40, 57, &T::chlorophyll_b},
    {41, 11, &T::temperature},
    {42, 12, &T::humidity},
};

constexpr Column UV_POWER[] = {
    {0, 0, &T::illuminance},
    {1, 1, &T::illuminance_max},
    {46, 46, &T::uv_power},
    {47, 47, &T::uv_power_max},
    {4, 4, &T::cct},
};

constexpr Column LUMINANCE[] = {
    {0, 0, &T::luminance},
    {1, 1, &T::maximum},
    {2, 2, &T::minimum},
    {3, 3, &T::average},
    {4, 4, &T::cct},
    {6, 6, &T::flicker_frequency},
    {7, 7, &T::flicker_depth},
    {10, 10, &T::ra},
};

constexpr Column COLOUR_QUALITY[] = {
    {0, 0, &T::illuminance},
    {1, 1, &T::maximum},
    {2, 2, &T::minimum},
    {3, 3, &T::average},
    {4, 4, &T::cct},
    {10, 10, &T::ra},
    {13, 13, &T::sdcm},
    {14, 14, &T::blue_light_hazard},
};

// Slot 0 of a probe record is the probe id; the table shows the probe's name there.
constexpr Column PROBE_POWER[] = {
    {0, 0, &T::probe},
    {1, 1, &T::power_rt},
    {2, 2, &T::power_max},
    {3, 3, &T::power_min},
    {4, 4, &T::power_avg},
    {5, 5, &T::power_ue},
    {6, 6, &T::energy},
    {7, 7, &T::time},
};

// Photometric records keep the spectrum in slots 15-45; in PPFD mode it moves to slots 0-30.
constexpr int PHOTOMETRIC_SPECTRUM = 15;
constexpr int PPFD_SPECTRUM = 0;

constexpr ModeProfile ILLUMINANCE_MODES[] = {{0, ILLUMINANCE, PHOTOMETRIC_SPECTRUM}, {1, PPFD, PPFD_SPECTRUM}};
constexpr ModeProfile UV_POWER_MODES[] = {{0, UV_POWER, PHOTOMETRIC_SPECTRUM}};
constexpr ModeProfile LUMINANCE_MODES[] = {{0, LUMINANCE, PHOTOMETRIC_SPECTRUM}};
constexpr ModeProfile COLOUR_QUALITY_MODES[] = {{0, COLOUR_QUALITY, PHOTOMETRIC_SPECTRUM}};
constexpr ModeProfile PROBE_POWER_MODES[] = {{0, PROBE_POWER, std::nullopt}};

// Family 1 keeps its mode at 0x38 and reads memory with 0x40; the others keep it at 0x40 and
// read it with 0x41. Named families read their data with 0x41 too.
constexpr protocol::ModeCell MODE_AT_38{0x38, protocol::FUNCTION_MEMORY_40};
constexpr protocol::ModeCell MODE_AT_40{0x40, protocol::FUNCTION_MEMORY_41};
constexpr protocol::RecordMemory PLAIN{protocol::FUNCTION_MEMORY_40, false};
constexpr protocol::RecordMemory NAMED{protocol::FUNCTION_MEMORY_41, true};

constexpr FamilyProfile FAMILIES[] = {
    // ui_index, function code, mode cell, modes, memory, probe slot
    {1, 0, MODE_AT_38, ILLUMINANCE_MODES, PLAIN, std::nullopt},  // illuminance with a PPFD mode
    {2, 1, std::nullopt, UV_POWER_MODES, PLAIN, std::nullopt},   // illuminance and UV power
    {3, 2, std::nullopt, LUMINANCE_MODES, PLAIN, std::nullopt},  // luminance
    {4, 3, MODE_AT_40, ILLUMINANCE_MODES, NAMED, std::nullopt},  // illuminance with a PPFD mode, names
    {5, 4, std::nullopt, COLOUR_QUALITY_MODES, PLAIN, std::nullopt}, // illuminance with colour quality
    {6, 5, std::nullopt, PROBE_POWER_MODES, NAMED, 0},           // power and energy through probes
};
} // namespace

const ModeProfile* FamilyProfile::find_mode(int mode) const
{
    if (!has_mode())
        return modes.empty() ? nullptr : &modes.front();
    const auto found = std::ranges::find(modes, mode, &ModeProfile::mode);
    return found == modes.end() ? nullptr : &*found;
}

bool FamilyProfile::has_spectrum() const
{
    return std::ranges::all_of(modes, [](const ModeProfile& m) { return m.spectrum_slot.has_value(); });
}

const FamilyProfile* find_family(int ui_index)
{
    const auto found = std::ranges::find(FAMILIES, ui_index, &FamilyProfile::ui_index);
    return found == std::end(FAMILIES) ? nullptr : &*found;
}

const FamilyProfile* family_by_function_code(std::uint8_t function_code)
{
    const auto found = std::ranges::find(FAMILIES, function_code, &FamilyProfile::function_code);
    return found == std::end(FAMILIES) ? nullptr : &*found;
}

std::span<const FamilyProfile> family_profiles()
{
    return FAMILIES;
}

UnsupportedLayout::UnsupportedLayout(int ui_index, int mode)
    : std::runtime_error("no layout for family " + std::to_string(ui_index) + " mode " + std::to_string(mode))
{
}

const ModeProfile& mode_profile(const FamilyProfile* family, int mode)
{
    if (family)
        if (const ModeProfile* found = family->find_mode(mode))
            return *found;
    throw UnsupportedLayout(family ? family->ui_index : 0, mode);
}

} // namespace vx::records
