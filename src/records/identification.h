#pragma once
// Turning an open instrument into an identified one: its family (from the model table, or from
// its own codes), the firmware minimum, its unit numbers and, where it has one, its mode. Used
// by the window and by the command line alike.
#include "config/tables.h"
#include "core/spectral_device.h"
#include "protocol/queries.h"
#include "records/family_profiles.h"
#include "records/texts.h"

#include <stdexcept>
#include <string>

namespace vx::records {

// A failure while turning an open instrument into a ready one. `message` names the text the
// user sees (texts.h); what() is its English text, for logs. A lower failure that caused it is
// nested in it.
class InitializationError : public std::runtime_error {
public:
    explicit InitializationError(TextId message, bool retryable = true);
    TextId message() const { return _message; }
    bool retryable() const { return _retryable; }

private:
    TextId _message;
    bool _retryable;
};

struct Identification {
    protocol::Identity identity;
    const FamilyProfile* family = nullptr;
    protocol::UnitNumbers unit_numbers;
    int mode = 0;
};

// The family: the model table's entry for the meter number wins, as it stands; an instrument it
// does not list qualifies by its own software category and function code. Throws the mismatch
// failure (not retryable) for neither, and for a table entry naming an unknown family; throws
// "version too low" (not retryable) for firmware below the minimum. No exchange with the meter.
const FamilyProfile& resolve_family(const protocol::Identity& identity, const config::ModelTable& models);

// resolve_family, then the unit numbers and, for a family with a mode, the mode. A failed query
// is "读取单位编号失败!" / "读取模式失败!" (retryable, the failure nested); a mode the family has
// no layout for is "不支持的测量模式！" (retryable: the user may switch the meter back).
Identification identify(core::SpectralDevice& device, const protocol::Identity& identity,
                        const config::ModelTable& models);

// The same, reading the key information first; its failure is "读取关键信息失败!" (retryable).
Identification identify(core::SpectralDevice& device, const config::ModelTable& models);

// Version x 100 as "1.03": the quotient, a point and the remainder as two digits.
std::string firmware_text(std::uint16_t firmware);

} // namespace vx::records
