// Reference spectra from arbitrary file contents (TM-27 XML, CGATS or CSV, told apart by the
// content). Each input either gives spectra that keep their rules (a name, 31 finite values) or
// throws ImportError with a line no further than the file's last; any other outcome aborts.
#include "exchange/reference_import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<int>(std::count(content.begin(), content.end(), '\n')) + 1;
    try {
        for (const vx::exchange::ReferenceSpectrum& reference : vx::exchange::reference_spectra_from(content, "fuzz")) {
            if (reference.name.empty() || reference.values.size() != 31)
                std::abort();
            for (const double value : reference.values)
                if (!std::isfinite(value))
                    std::abort();
        }
    } catch (const vx::exchange::ImportError& refused) {
        if (refused.line() < 0 || refused.line() > lines)
            std::abort();
    }
    return 0;
}
