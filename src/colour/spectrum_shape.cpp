#include "colour/spectrum_shape.h"

#include "colour/grid_spectrum.h"

#include <algorithm>

namespace vx::colour {

namespace {
double at_least_zero(double v) { return std::max(0.0, v); }
} // namespace

std::optional<double> peak_wavelength(std::span<const double> values)
{
    if (values.empty())
        return std::nullopt;
    const auto top = std::max_element(values.begin(), values.end());
    if (!(*top > 0.0))
        return std::nullopt;
    const auto j = static_cast<std::size_t>(top - values.begin());
    double nm = METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j);
    if (j > 0 && j + 1 < values.size()) {
        const double a = values[j - 1], b = *top, c = values[j + 1];
        const double curvature = a - 2.0 * b + c; // below zero where the three points bend down
        if (curvature < 0.0)
            nm += 0.5 * (a - c) / curvature * METER_STEP_NM;
    }
    return nm;
}

std::optional<PhotonShares> photon_shares(std::span<const double> values)
{
    if (values.size() != METER_POINTS)
        return std::nullopt;
    double bands[3] = {0, 0, 0};
    for (std::size_t j = 0; j < values.size(); ++j) {
        const double nm = METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j);
        const double photons = at_least_zero(values[j]) * nm;
        // A point on a band edge gives half to each side, as the trapezoid rule does.
        if (j % 10 == 0) {
            if (j > 0)
                bands[j / 10 - 1] += 0.5 * photons;
            if (j < 30)
                bands[j / 10] += 0.5 * photons;
        } else {
            bands[j / 10] += photons;
        }
    }
    const double total = bands[0] + bands[1] + bands[2];
    if (!(total > 0.0))
        return std::nullopt;
    return PhotonShares{bands[0] / total, bands[1] / total, bands[2] / total};
}

bool has_narrow_lines(std::span<const double> values)
{
    if (values.size() < 2)
        return false;
    const double top = at_least_zero(*std::max_element(values.begin(), values.end()));
    if (!(top > 0.0))
        return false;
    for (std::size_t j = 0; j < values.size(); ++j) {
        const double v = values[j];
        if (v < 0.05 * top)
            continue;
        double sum = 0.0;
        int count = 0;
        if (j > 0)
            sum += at_least_zero(values[j - 1]), ++count;
        if (j + 1 < values.size())
            sum += at_least_zero(values[j + 1]), ++count;
        if (sum / count < 0.4 * v)
            return true;
    }
    return false;
}

} // namespace vx::colour
