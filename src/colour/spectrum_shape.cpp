#include "colour/spectrum_shape.h"

#include "colour/grid_spectrum.h"
#include "colour/photon_flux.h"

#include <algorithm>
#include <cmath>

namespace vx::colour {

namespace {

double at_least_zero(double v) { return std::max(0.0, v); }

// Share of the sum of magnitudes that the sum must exceed, and how many noise deviations.
constexpr double LIGHT_SHARE = 0.1;
constexpr double NOISE_DEVIATIONS = 3.0;
constexpr double NEGATIVE_POINT_SHARE = 0.05;
constexpr double NEGATIVE_SUM_SHARE = 0.02;

} // namespace

LightVerdict judge_light(std::span<const double> values)
{
    double top = 0.0, bottom = 0.0, positive = 0.0, negative = 0.0, negative_squares = 0.0;
    int negatives = 0;
    for (double v : values) {
        top = std::max(top, v);
        bottom = std::min(bottom, v);
        if (v > 0.0) {
            positive += v;
        } else if (v < 0.0) {
            negative -= v;
            ++negatives;
        }
    }
    if (!(top > 0.0))
        return LightVerdict::no_light;
    // Scaled by the highest point, so that neither 1e-30 nor 1e30 leaves the range of doubles.
    for (double v : values)
        if (v < 0.0)
            negative_squares += (v / top) * (v / top);
    const double net = positive - negative;
    if (!(net > LIGHT_SHARE * (positive + negative)))
        return LightVerdict::no_light;
    if (negatives > 0) {
        // Noise of one point's size, summed over all points, spreads by its deviation times sqrt(n).
        const double deviation = std::sqrt(negative_squares / negatives) * top;
        if (net <= NOISE_DEVIATIONS * deviation * std::sqrt(static_cast<double>(values.size())))
            return LightVerdict::no_light;
    }
    if (bottom < -NEGATIVE_POINT_SHARE * top || negative > NEGATIVE_SUM_SHARE * positive)
        return LightVerdict::negative_values;
    return LightVerdict::usable;
}

std::optional<Peak> peak_wavelength(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    const auto top = std::max_element(values.begin(), values.end());
    if (!(*top > 0.0))
        return std::nullopt;
    const auto j = static_cast<std::size_t>(top - values.begin());
    Peak peak{METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j), Bound::none};
    if (j == 0) {
        peak.bound = Bound::at_most;
    } else if (j + 1 == values.size()) {
        peak.bound = Bound::at_least;
    } else {
        const double a = values[j - 1], b = *top, c = values[j + 1];
        const double curvature = a - 2.0 * b + c; // below zero where the three points bend down
        if (curvature < 0.0)
            peak.nm += 0.5 * (a - c) / curvature * METER_STEP_NM;
    }
    return peak;
}

std::optional<PhotonShares> photon_shares(std::span<const double> photons)
{
    if (photons.size() != METER_POINTS)
        return std::nullopt;
    const Bands bands = band_integrals(photons);
    const double total = bands.total();
    if (!(total > 0.0))
        return std::nullopt;
    return PhotonShares{bands.blue / total, bands.green / total, bands.red / total};
}

namespace {

// A point standing alone above the points beside it.
bool stands_alone(std::span<const double> values, std::size_t j, double top)
{
    const double v = values[j];
    if (v < 0.05 * top)
        return false;
    double sum = 0.0;
    int count = 0;
    if (j > 0)
        sum += at_least_zero(values[j - 1]), ++count;
    if (j + 1 < values.size())
        sum += at_least_zero(values[j + 1]), ++count;
    return sum / count < 0.4 * v;
}

// Where a band falls to half its peak `top` at `j`, walking by `step` (-1 or +1): the distance
// in points, between the points by straight line; empty when the range ends first.
std::optional<double> half_width_side(std::span<const double> values, std::size_t j, int step)
{
    const double half = 0.5 * values[j];
    double previous = values[j];
    for (std::size_t k = j, walked = 0;; ++walked) {
        if ((step < 0 && k == 0) || (step > 0 && k + 1 == values.size()))
            return std::nullopt;
        k = step < 0 ? k - 1 : k + 1;
        if (values[k] < half)
            return static_cast<double>(walked) + (previous - half) / (previous - values[k]);
        previous = values[k];
    }
}

// Most of the light in bands narrower than 25 nm at half their height (the LEDs of red and blue
// grow lights): the points above half of such a band's peak hold at least half of all light.
bool light_in_narrow_bands(std::span<const double> values, double top)
{
    double total = 0.0, narrow = 0.0;
    for (double v : values)
        total += at_least_zero(v);
    for (std::size_t j = 1; j + 1 < values.size(); ++j) {
        const double v = values[j];
        if (v < 0.05 * top || v < values[j - 1] || v <= values[j + 1])
            continue; // not a band's peak (the first of equal points counts)
        const auto left = half_width_side(values, j, -1), right = half_width_side(values, j, +1);
        if (!left || !right || (*left + *right) * METER_STEP_NM >= 25.0)
            continue;
        for (std::size_t k = j; k > 0 && values[k - 1] >= 0.5 * v; --k)
            narrow += values[k - 1];
        for (std::size_t k = j; k + 1 < values.size() && values[k + 1] >= 0.5 * v; ++k)
            narrow += values[k + 1];
        narrow += v;
    }
    return narrow >= 0.5 * total;
}

} // namespace

bool has_narrow_lines(std::span<const double> values)
{
    if (values.size() < 2)
        return false;
    const double top = at_least_zero(*std::max_element(values.begin(), values.end()));
    if (!(top > 0.0))
        return false;
    for (std::size_t j = 0; j < values.size(); ++j)
        if (stands_alone(values, j, top))
            return true;
    return light_in_narrow_bands(values, top);
}

} // namespace vx::colour
