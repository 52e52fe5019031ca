#include "colour/colour_temperature.h"

#include "colour/planck.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx::colour {

namespace {

struct LocusPoint {
    double kelvin;
    Uv uv;
};

double distance(const Uv& a, const Uv& b)
{
    return std::hypot(a.u - b.u, a.v - b.v);
}

// The coarse table: 1 % steps from 1000 K to 100000 K (464 points), built once.
const std::vector<LocusPoint>& coarse_locus()
{
    static const std::vector<LocusPoint> table = [] {
        std::vector<LocusPoint> t;
        for (double k = CCT_MIN_K; k <= CCT_MAX_K * 1.0000001; k *= 1.01)
            t.push_back({k, planck_uv(k)});
        return t;
    }();
    return table;
}

// Index of the table point nearest `uv`.
std::size_t nearest(const std::vector<LocusPoint>& table, const Uv& uv)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (distance(table[i].uv, uv) < distance(table[best].uv, uv))
            best = i;
    return best;
}

// Ohno's triangular solution on the three points around the nearest one.
double triangular_kelvin(const LocusPoint& before, const LocusPoint& after, const Uv& uv)
{
    const double d0 = distance(before.uv, uv);
    const double d2 = distance(after.uv, uv);
    const double l = distance(before.uv, after.uv);
    const double x = (d0 * d0 - d2 * d2 + l * l) / (2.0 * l);
    return before.kelvin + (after.kelvin - before.kelvin) * x / l;
}

} // namespace

std::optional<ColourTemperature> colour_temperature(const Uv& uv)
{
    if (!std::isfinite(uv.u) || !std::isfinite(uv.v))
        return std::nullopt;
    const std::vector<LocusPoint>& coarse = coarse_locus();
    const std::size_t i = nearest(coarse, uv);
    if (i == 0 || i + 1 == coarse.size())
        return std::nullopt;

    // Cascade: ten points between the neighbours of the nearest, then between the neighbours
    // of the nearest of those, until the step is far below a tenth of a kelvin.
    double low = coarse[i - 1].kelvin, high = coarse[i + 1].kelvin;
    std::vector<LocusPoint> fine(10);
    std::size_t j = 0;
    for (int round = 0; round < 6; ++round) {
        const double ratio = std::pow(high / low, 1.0 / 9.0);
        double k = low;
        for (LocusPoint& p : fine) {
            p = {k, planck_uv(k)};
            k *= ratio;
        }
        j = nearest(fine, uv);
        j = std::clamp<std::size_t>(j, 1, fine.size() - 2);
        low = fine[j - 1].kelvin;
        high = fine[j + 1].kelvin;
    }
    const double kelvin = triangular_kelvin(fine[j - 1], fine[j + 1], uv);
    const Uv on_locus = planck_uv(kelvin);
    const double duv = std::copysign(distance(on_locus, uv), uv.v - on_locus.v);
    if (std::abs(duv) > DUV_LIMIT)
        return std::nullopt;
    return ColourTemperature{kelvin, duv};
}

} // namespace vx::colour
