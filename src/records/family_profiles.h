#pragma once
// Everything the program knows about each model family of the instrument, in one table
// (family_profiles.cpp): its measurement layouts per mode, whether it has a mode and where that
// is read, whether it keeps names, its probe slot, its first spectral slot per mode, and the
// memory functions it reads with. Nothing else in the program compares family numbers.
#include "protocol/memory_command.h"
#include "protocol/queries.h"
#include "records/texts.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

namespace vx::records {

// One measurement column of the records table.
struct Column {
    int slot;       // value slot 0-48 of the decoded record
    int unit_index; // position 0-59 in the instrument's unit numbers
    TextId title;
};

using Layout = std::span<const Column>;

// What a family shows in one of its modes.
struct ModeProfile {
    int mode;
    Layout layout;
    std::optional<int> spectrum_slot; // first slot of the spectrum (records/spectrum.h); none without one
};

struct FamilyProfile {
    int ui_index;                              // the family's number, 1-6
    std::uint8_t function_code;                // the family an instrument names by its own codes
    std::optional<protocol::ModeCell> mode_cell; // none: no mode, always 0 and never asked
    std::span<const ModeProfile> modes;        // a family without a mode has one, mode 0
    protocol::RecordMemory memory;             // data function; a name area for named families
    std::optional<int> probe_slot;             // slot that holds a probe id instead of a value

    bool has_mode() const { return mode_cell.has_value(); }
    bool keeps_names() const { return memory.named; }
    // The profile of `mode`; a family without a mode ignores it. nullptr for a mode it lacks.
    const ModeProfile* find_mode(int mode) const;
    // Whether the spectral dialog serves this family.
    bool has_spectrum() const;
};

// The profile of family `ui_index`, or nullptr (0 is "no instrument"; others are unknown).
const FamilyProfile* find_family(int ui_index);
// The family an instrument names by its function code, or nullptr.
const FamilyProfile* family_by_function_code(std::uint8_t function_code);
// Every profile, in family order.
std::span<const FamilyProfile> family_profiles();

// A family and mode for which no layout exists.
class UnsupportedLayout : public std::runtime_error {
public:
    UnsupportedLayout(int ui_index, int mode);
};

// The mode profile of a family and mode; throws UnsupportedLayout for none (also for no family).
const ModeProfile& mode_profile(const FamilyProfile* family, int mode);

} // namespace vx::records
