#include "colour/spectrum_metrics.h"

#include "colour/chromaticity.h"
#include "colour/colour_rendering.h"
#include "colour/colour_temperature.h"
#include "colour/figures.h"
#include "colour/grid_spectrum.h"
#include "colour/melanopic.h"
#include "colour/photon_flux.h"
#include "colour/spectrum_shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx::colour {

namespace {

double nm_at(std::size_t j)
{
    return METER_FIRST_NM + METER_STEP_NM * static_cast<double>(j);
}

// The spectrum in two forms: power (for colour and the eye) and photons (for plants), each
// relative to its highest point, so that no scale leaves the range of doubles; and the photons
// in µmol/m²/s/nm where the unit is absolute.
struct Forms {
    std::vector<double> power;
    std::vector<double> photons;
    std::optional<std::vector<double>> absolute_photons;
};

std::vector<double> relative_to_highest(std::vector<double> values)
{
    const double top = *std::max_element(values.begin(), values.end());
    for (double& v : values)
        v /= top;
    return values;
}

Forms forms_of(std::span<const double> values, const SpectralUnit& unit)
{
    Forms f;
    std::vector<double> power, photons;
    for (std::size_t j = 0; j < values.size(); ++j) {
        const bool counts_photons = unit.quantity == SpectralQuantity::photon_flux;
        power.push_back(counts_photons ? values[j] / nm_at(j) : values[j]);
        photons.push_back(counts_photons ? values[j] : values[j] * nm_at(j));
    }
    if (unit.quantity == SpectralQuantity::irradiance) {
        std::vector<double> watts(values.begin(), values.end());
        for (double& w : watts)
            w *= unit.scale;
        f.absolute_photons = photons_of_irradiance(watts);
    } else if (unit.quantity == SpectralQuantity::photon_flux) {
        f.absolute_photons = std::vector<double>(values.begin(), values.end());
        for (double& p : *f.absolute_photons)
            p *= unit.scale;
    }
    f.power = relative_to_highest(std::move(power));
    f.photons = relative_to_highest(std::move(photons));
    return f;
}

// Whether the 31 values can give figures, and if so how far.
std::optional<LightVerdict> verdict_of(std::span<const double> values)
{
    if (values.size() != METER_POINTS || !std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    const LightVerdict verdict = judge_light(values);
    if (verdict == LightVerdict::no_light)
        return std::nullopt;
    return verdict;
}

// The figures that weigh the spectrum against the eye, from the light filled in on the grid.
// `white_point` is false for a spectrum whose negative values or noise make a colour
// temperature and colour rendering meaningless.
void colour_figures(const GridSpectrum& light, bool white_point, std::optional<double> illuminance_lx,
                    SpectrumMetrics& m)
{
    const Tristimulus t = tristimulus(light);
    if (!(t.Y > 0.0) || !(t.X + t.Y + t.Z > 0.0))
        return;
    const Xy xy = xy_of(t);
    const Uv uv_prime = uv1976_of(t);
    m.x = xy.x;
    m.y = xy.y;
    m.u_prime = uv_prime.u;
    m.v_prime = uv_prime.v;
    if (white_point) {
        if (const auto temperature = colour_temperature(uv1960_of(t))) {
            m.cct_k = temperature->kelvin;
            m.duv = temperature->duv;
            if (const auto rendering = colour_rendering(light, temperature->kelvin)) {
                m.ra = rendering->ra;
                for (std::size_t i = 0; i < rendering->special.size(); ++i)
                    m.ri[i] = rendering->special[i];
            }
        }
    }
    m.melanopic_der = melanopic_der(light);
    if (m.melanopic_der && illuminance_lx && std::isfinite(*illuminance_lx) && *illuminance_lx >= 0.0)
        m.melanopic_edi_lx = *m.melanopic_der * *illuminance_lx;
}

void grower_figures(const std::vector<double>& photons, std::optional<double> photoperiod_h, SpectrumMetrics& m)
{
    const PhotonFlux flux = photon_flux(photons);
    m.ppfd = flux.ppfd;
    m.blue_photon_flux = flux.bands.blue;
    m.green_photon_flux = flux.bands.green;
    m.red_photon_flux = flux.bands.red;
    m.ypfd_at_least = flux.ypfd_400_700;
    if (photoperiod_h && std::isfinite(*photoperiod_h) && *photoperiod_h >= 0.0 && *photoperiod_h <= 24.0)
        m.dli_mol_m2_d = daily_light_integral(flux.ppfd, *photoperiod_h);
}

} // namespace

std::optional<Chromaticity> chromaticity(std::span<const double> values, const SpectralUnit& unit)
{
    if (!verdict_of(values))
        return std::nullopt;
    const Tristimulus t = tristimulus(rebuild_from_meter(forms_of(values, unit).power));
    if (!(t.Y > 0.0) || !(t.X + t.Y + t.Z > 0.0))
        return std::nullopt;
    const Xy xy = xy_of(t);
    return Chromaticity{xy.x, xy.y};
}

SpectrumMetrics spectrum_metrics(std::span<const double> values, const SpectrumContext& context)
{
    SpectrumMetrics m;
    const auto verdict = verdict_of(values);
    if (!verdict)
        return m;
    const Forms forms = forms_of(values, context.unit);
    const bool white_point = *verdict == LightVerdict::usable;

    colour_figures(rebuild_from_meter(forms.power, Extrapolation::hold_ends), white_point, context.illuminance_lx, m);
    if (!m.x)
        return {}; // no light the eye sees: the spectrum gives nothing to go on
    SpectrumMetrics zeros;
    colour_figures(rebuild_from_meter(forms.power, Extrapolation::zeros), white_point, context.illuminance_lx, zeros);
    for (const FigureInfo& info : figure_catalogue()) {
        if (info.certainty != Certainty::estimate)
            continue;
        const auto held = figure_value(m, info.figure);
        const auto zero = figure_value(zeros, info.figure);
        if (held && zero)
            m.spread[figure_index(info.figure)] = std::abs(*held - *zero);
    }

    if (const auto peak = peak_wavelength(values)) {
        m.peak_nm = peak->nm;
        m.peak_bound = peak->bound;
    }
    if (const auto shares = photon_shares(forms.photons)) {
        m.blue_share = shares->blue;
        m.green_share = shares->green;
        m.red_share = shares->red;
    }
    if (forms.absolute_photons)
        grower_figures(*forms.absolute_photons, context.photoperiod_h, m);
    m.narrow_lines = has_narrow_lines(values);
    m.negative_values = !white_point;
    return m;
}

} // namespace vx::colour
