#pragma once
// Reference spectra: spectra read from other tools' files to compare the meter's records with.
// Whatever grid a file has (360–830 nm, any step), the program keeps a reference on the
// meter's own grid, 400–700 nm in 10 nm steps, so that it is drawn, and its figures worked out,
// exactly as a record's.
//
// Resampling rule: each of the 31 values is the file's value at that wavelength where the file
// has it, and otherwise the straight line between the file's two nearest points either side.
// The file must reach from 400 nm to 700 nm; nothing is extrapolated.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

namespace vx::exchange {

// Why a file was refused.
enum class ImportProblem {
    unreadable,     // cannot be opened or read
    too_large,      // above MAX_IMPORT_BYTES
    malformed,      // not a spectrum in any of the formats read
    too_few_points, // fewer than MIN_POINTS points
    not_monotonic,  // a wavelength not beyond the one before (or not before, for a falling grid)
    not_finite,     // a wavelength or value that is not a finite number
    out_of_range,   // a wavelength outside 360–830 nm
    too_short,      // the points do not reach from 400 to 700 nm
};

inline constexpr std::size_t MAX_IMPORT_BYTES = 10u * 1024u * 1024u;
inline constexpr std::size_t MIN_POINTS = 3;
inline constexpr double LOWEST_NM = 360.0;
inline constexpr double HIGHEST_NM = 830.0;

// A refused file: the problem, the line of the file it is on (0 where it concerns the whole
// file) and a short English detail for logs and tests.
class ImportError : public std::runtime_error {
public:
    ImportError(ImportProblem problem, int line, const std::string& detail);
    ImportProblem problem() const { return _problem; }
    int line() const { return _line; }

private:
    ImportProblem _problem;
    int _line;
};

// A spectrum as a file gives it: points in the file's order, each with the line it is on.
struct SpectrumPoint {
    double wavelength_nm = 0;
    double value = 0;
    int line = 0;
};

struct SampledSpectrum {
    std::string name; // as the file names it; may be empty
    std::vector<SpectrumPoint> points;
    int line = 0;     // where the spectrum starts, for a refusal of it as a whole
};

struct ReferenceSpectrum {
    std::string name;           // UTF-8, never empty
    std::vector<double> values; // 31 values, 400..700 nm in 10 nm steps
};

// A number as the spectral files write it ("12", "-0.5", "+1.5e-3", "nan", "inf"), with blanks
// around it; nothing for any other text.
std::optional<double> parsed_number(std::string_view text);

// Checks a file's spectrum (point count, finite numbers, the wavelength range, a rising or
// falling grid) and resamples it to the meter's grid by the rule above. Throws ImportError
// naming the line of the first point at fault.
ReferenceSpectrum resampled(const SampledSpectrum& sampled, const std::string& fallback_name);

} // namespace vx::exchange
