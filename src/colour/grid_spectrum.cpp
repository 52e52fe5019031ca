#include "colour/grid_spectrum.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vx::colour {

namespace {

// Second derivatives of the natural cubic spline through equally spaced points, zero at both
// ends (Thomas algorithm on the tridiagonal system M[i-1] + 4 M[i] + M[i+1] = 6/h^2 * second difference).
std::vector<double> natural_spline_moments(std::span<const double> y, double h)
{
    const std::size_t n = y.size();
    std::vector<double> m(n, 0.0);
    if (n < 3)
        return m;
    const std::size_t inner = n - 2;
    std::vector<double> diag(inner, 4.0), rhs(inner);
    for (std::size_t i = 0; i < inner; ++i)
        rhs[i] = 6.0 / (h * h) * (y[i] - 2.0 * y[i + 1] + y[i + 2]);
    for (std::size_t i = 1; i < inner; ++i) {
        const double factor = 1.0 / diag[i - 1];
        diag[i] -= factor;
        rhs[i] -= factor * rhs[i - 1];
    }
    m[inner] = rhs[inner - 1] / diag[inner - 1];
    for (std::size_t i = inner - 1; i-- > 0;)
        m[i + 1] = (rhs[i] - m[i + 2]) / diag[i];
    return m;
}

double spline_at(std::span<const double> y, const std::vector<double>& m, double h, double x)
{
    const auto last = y.size() - 1;
    const auto i = std::min(static_cast<std::size_t>(x / h), last - 1);
    const double a = (static_cast<double>(i + 1) * h - x) / h; // weight of point i
    const double b = 1.0 - a;                                  // weight of point i + 1
    return a * y[i] + b * y[i + 1] + ((a * a * a - a) * m[i] + (b * b * b - b) * m[i + 1]) * h * h / 6.0;
}

} // namespace

GridSpectrum rebuild_from_meter(std::span<const double> meter_values, Extrapolation outside)
{
    if (meter_values.size() != METER_POINTS)
        throw std::invalid_argument("a meter spectrum has 31 values");
    const std::vector<double> moments = natural_spline_moments(meter_values, METER_STEP_NM);
    const double last_nm = METER_FIRST_NM + METER_STEP_NM * (METER_POINTS - 1);
    const bool held = outside == Extrapolation::hold_ends;
    GridSpectrum out{};
    for (std::size_t i = 0; i < cie::GRID_SIZE; ++i) {
        const double nm = cie::wavelength_at(i);
        double value;
        if (nm < METER_FIRST_NM)
            value = held ? meter_values.front() : 0.0;
        else if (nm > last_nm)
            value = held ? meter_values.back() : 0.0;
        else
            value = spline_at(meter_values, moments, METER_STEP_NM, nm - METER_FIRST_NM);
        out[i] = std::max(0.0, value);
    }
    return out;
}

double weighted_sum(const GridSpectrum& spectrum, const std::array<double, cie::GRID_SIZE>& weights)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < cie::GRID_SIZE; ++i)
        sum += spectrum[i] * weights[i];
    return sum;
}

} // namespace vx::colour
