#include "colour/spectrum_metrics.h"

#include "colour/chromaticity.h"
#include "colour/colour_rendering.h"
#include "colour/colour_temperature.h"
#include "colour/grid_spectrum.h"
#include "colour/melanopic.h"
#include "colour/spectrum_shape.h"

#include <algorithm>
#include <cmath>

namespace vx::colour {

namespace {

// The light's tristimulus values, or nothing for a spectrum that gives no figure.
std::optional<Tristimulus> usable_tristimulus(std::span<const double> values, GridSpectrum& light)
{
    if (values.size() != METER_POINTS || !std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    light = rebuild_from_meter(values);
    const Tristimulus t = tristimulus(light);
    if (!(t.Y > 0.0) || !(t.X + t.Y + t.Z > 0.0))
        return std::nullopt;
    return t;
}

} // namespace

std::optional<Chromaticity> chromaticity(std::span<const double> values)
{
    GridSpectrum light;
    const auto t = usable_tristimulus(values, light);
    if (!t)
        return std::nullopt;
    const Xy xy = xy_of(*t);
    return Chromaticity{xy.x, xy.y};
}

SpectrumMetrics spectrum_metrics(std::span<const double> values, std::optional<double> illuminance_lx)
{
    SpectrumMetrics m;
    GridSpectrum light;
    const auto usable = usable_tristimulus(values, light);
    if (!usable)
        return m;
    const Tristimulus& t = *usable;

    const Xy xy = xy_of(t);
    const Uv uv_prime = uv1976_of(t);
    m.x = xy.x;
    m.y = xy.y;
    m.u_prime = uv_prime.u;
    m.v_prime = uv_prime.v;
    if (const auto temperature = colour_temperature(uv1960_of(t))) {
        m.cct_k = temperature->kelvin;
        m.duv = temperature->duv;
        if (const auto rendering = colour_rendering(light, temperature->kelvin)) {
            m.ra = rendering->ra;
            m.r9 = rendering->special[8];
        }
    }
    m.peak_nm = peak_wavelength(values);
    if (const auto shares = photon_shares(values)) {
        m.blue_share = shares->blue;
        m.green_share = shares->green;
        m.red_share = shares->red;
    }
    m.melanopic_der = melanopic_der(light);
    if (m.melanopic_der && illuminance_lx && std::isfinite(*illuminance_lx) && *illuminance_lx >= 0.0)
        m.melanopic_edi_lx = *m.melanopic_der * *illuminance_lx;
    m.narrow_lines = has_narrow_lines(values);
    return m;
}

} // namespace vx::colour
