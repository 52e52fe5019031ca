/*
 * Checks a spectrum read from a file and brings it onto the meter's grid. resampled first has
 * checked_points refuse or reorder the points, then walks the grid and the points together; its
 * loop has no bounds checks of its own and rests on what checked_points guarantees: strictly
 * rising wavelengths that reach from 400 to 700 nm. parsed_number and ImportError are shared with
 * the readers.
 */
#include "exchange/reference_spectrum.h"

#include "exchange/exported_spectrum.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vx::exchange {
namespace {

std::string nm_text(double nm)
{
    std::string text = std::to_string(nm);
    // to_string writes six decimals: "405.500000" becomes "405.5". For "400.000000" the point
    // stops the trimming, so the zeros of 400 itself remain.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + " nm";
}

// The points in rising order of wavelength, checked one by one.
std::vector<SpectrumPoint> checked_points(const SampledSpectrum& sampled)
{
    const auto& points = sampled.points;
    // Must come first, as the direction is read from points[0] and points[1] below.
    if (points.size() < MIN_POINTS)
        throw ImportError(ImportProblem::too_few_points, sampled.line,
                          std::to_string(points.size()) + " points; a spectrum needs at least 3");
    for (const SpectrumPoint& p : points) {
        // Precedes the range check because comparisons with NaN are false, so NaN would pass it.
        if (!std::isfinite(p.wavelength_nm) || !std::isfinite(p.value))
            throw ImportError(ImportProblem::not_finite, p.line, "a wavelength or value is not a finite number");
        if (p.wavelength_nm < LOWEST_NM || p.wavelength_nm > HIGHEST_NM)
            throw ImportError(ImportProblem::out_of_range, p.line,
                              nm_text(p.wavelength_nm) + " is outside 360-830 nm");
    }
    // The first two points set the direction for all. If they are equal this is false, and their
    // step of 0 is then refused because it isn't below 0.
    const bool rising = points[1].wavelength_nm > points[0].wavelength_nm;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double step = points[i].wavelength_nm - points[i - 1].wavelength_nm;
        if (rising ? !(step > 0) : !(step < 0))
            throw ImportError(ImportProblem::not_monotonic, points[i].line,
                              nm_text(points[i].wavelength_nm) + " after " + nm_text(points[i - 1].wavelength_nm));
    }
    // Reversed only after the checks, so that a refusal quotes the points in the file's own order.
    std::vector<SpectrumPoint> ordered = points;
    if (!rising)
        std::reverse(ordered.begin(), ordered.end());
    if (ordered.front().wavelength_nm > FIRST_NM || ordered.back().wavelength_nm < LAST_NM)
        throw ImportError(ImportProblem::too_short, sampled.line,
                          "the points cover " + nm_text(ordered.front().wavelength_nm) + " to " +
                              nm_text(ordered.back().wavelength_nm) + "; 400 to 700 nm are needed");
    return ordered;
}

} // namespace

ImportError::ImportError(ImportProblem problem, int line, const std::string& detail)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + detail : detail)
    , _problem(problem)
    , _line(line)
{
}

std::optional<double> parsed_number(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars doesn't accept a leading plus sign. In "+-5" it is left in place, so that text is
    // refused instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    // The number must use up the whole text, so "12abc" gives nothing, and neither does "1e999",
    // which is beyond a double.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

ReferenceSpectrum resampled(const SampledSpectrum& sampled, const std::string& fallback_name)
{
    const std::vector<SpectrumPoint> points = checked_points(sampled);
    ReferenceSpectrum out;
    out.name = sampled.name.empty() ? fallback_name : sampled.name;
    out.values.reserve(POINTS);
    std::size_t upper = 0; // first point at or beyond the wavelength sought
    for (std::size_t i = 0; i < POINTS; ++i) {
        const double nm = FIRST_NM + STEP_NM * static_cast<double>(i);
        // Never runs past the end, because the last point is at 700 nm or beyond. `upper` needn't
        // go back, since grid and points both rise.
        while (points[upper].wavelength_nm < nm)
            ++upper;
        const SpectrumPoint& b = points[upper];
        // Gives the file's value unchanged and also covers a first point at exactly 400 nm, where
        // there is no point before it.
        if (b.wavelength_nm == nm) {
            out.values.push_back(b.value);
            continue;
        }
        const SpectrumPoint& a = points[upper - 1]; // exists: the first point is at or below 400 nm
        // With 0.2 at 405 nm and 0.6 at 415 nm, 410 nm gives t = 5 / 10 = 0.5 and the value 0.4.
        // The divisor isn't zero, as the wavelengths strictly rise.
        const double t = (nm - a.wavelength_nm) / (b.wavelength_nm - a.wavelength_nm);
        out.values.push_back(a.value + t * (b.value - a.value));
    }
    return out;
}

} // namespace vx::exchange
