#include "records/identification.h"

#include "protocol/errors.h"

#include <exception>

namespace vx::records {

InitializationError::InitializationError(TextId message, bool retryable)
    : std::runtime_error(std::string(text(message, Language::English))), _message(message), _retryable(retryable)
{
}

const FamilyProfile& resolve_family(const protocol::Identity& identity, const config::ModelTable& models)
{
    const FamilyProfile* family = nullptr;
    long long min_firmware = 0;
    if (const auto entry = models.find(identity.meter_number); entry != models.end()) {
        // A table entry naming a family the program does not know cannot be served.
        family = find_family(entry->second.ui_index);
        min_firmware = entry->second.min_firmware;
    } else if (identity.software_category == protocol::SOFTWARE_CATEGORY && identity.function_code) {
        family = family_by_function_code(*identity.function_code);
    }
    if (!family)
        throw InitializationError(&Texts::mismatch, false);
    if (identity.firmware < min_firmware)
        throw InitializationError(&Texts::version_too_low, false);
    return *family;
}

Identification identify(core::SpectralDevice& device, const protocol::Identity& identity,
                        const config::ModelTable& models)
{
    Identification found{identity, &resolve_family(identity, models), {}, 0};
    try {
        found.unit_numbers = device.units();
    } catch (...) {
        std::throw_with_nested(InitializationError(&Texts::units_failure, true));
    }
    if (found.family->mode_cell) {
        try {
            found.mode = device.mode(*found.family->mode_cell);
        } catch (...) {
            std::throw_with_nested(InitializationError(&Texts::mode_failure, true));
        }
    }
    if (!found.family->find_mode(found.mode))
        throw InitializationError(&Texts::unsupported_mode, true);
    return found;
}

Identification identify(core::SpectralDevice& device, const config::ModelTable& models)
{
    protocol::Identity identity;
    try {
        identity = device.identity();
    } catch (...) {
        std::throw_with_nested(InitializationError(&Texts::key_info_failure, true));
    }
    return identify(device, identity, models);
}

std::string firmware_text(std::uint16_t firmware)
{
    const int remainder = firmware % 100;
    return std::to_string(firmware / 100) + (remainder < 10 ? ".0" : ".") + std::to_string(remainder);
}

} // namespace vx::records
