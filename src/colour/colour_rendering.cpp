#include "colour/colour_rendering.h"

#include "colour/chromaticity.h"
#include "colour/colour_temperature.h"
#include "colour/planck.h"

#include <cmath>

namespace vx::colour {

namespace {

// CIE daylight of a correlated colour temperature (CIE 15:2004, 3.1).
std::optional<GridSpectrum> daylight(double kelvin)
{
    double x;
    if (kelvin >= 4000.0 && kelvin <= 7000.0)
        x = -4.6070e9 / std::pow(kelvin, 3) + 2.9678e6 / (kelvin * kelvin) + 0.09911e3 / kelvin + 0.244063;
    else if (kelvin > 7000.0 && kelvin <= 25000.0)
        x = -2.0064e9 / std::pow(kelvin, 3) + 1.9018e6 / (kelvin * kelvin) + 0.24748e3 / kelvin + 0.237040;
    else
        return std::nullopt;
    const double y = -3.000 * x * x + 2.870 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    const double m1 = (-1.3515 - 1.7703 * x + 5.9114 * y) / m;
    const double m2 = (0.0300 - 31.4424 * x + 30.0717 * y) / m;
    GridSpectrum s{};
    for (std::size_t i = 0; i < cie::GRID_SIZE; ++i)
        s[i] = cie::DAYLIGHT_S0[i] + m1 * cie::DAYLIGHT_S1[i] + m2 * cie::DAYLIGHT_S2[i];
    return s;
}

struct Chromatic {
    Uv uv;
    double Y;
};

// A sample's colour under a light, with the light's own Y scaled to 100.
Chromatic sample_under(const GridSpectrum& light, const std::array<double, cie::GRID_SIZE>& reflectance, double scale)
{
    GridSpectrum reflected{};
    for (std::size_t i = 0; i < cie::GRID_SIZE; ++i)
        reflected[i] = light[i] * reflectance[i];
    const Tristimulus t = tristimulus(reflected);
    return {uv1960_of(t), t.Y * scale};
}

double c_of(const Uv& p) { return (4.0 - p.u - 10.0 * p.v) / p.v; }
double d_of(const Uv& p) { return (1.708 * p.v + 0.404 - 1.481 * p.u) / p.v; }

struct Uvw {
    double U, V, W;
};

// CIE 1964 U*V*W* of a sample seen against white at `white`.
Uvw uvw(const Chromatic& sample, const Uv& white)
{
    const double W = 25.0 * std::cbrt(sample.Y) - 17.0;
    return {13.0 * W * (sample.uv.u - white.u), 13.0 * W * (sample.uv.v - white.v), W};
}

} // namespace

std::optional<GridSpectrum> reference_light(double kelvin)
{
    if (kelvin < 5000.0)
        return planck_spectrum(kelvin);
    return daylight(kelvin);
}

std::optional<ColourRendering> colour_rendering(const GridSpectrum& light)
{
    const Tristimulus white = tristimulus(light);
    if (!(white.Y > 0.0))
        return std::nullopt;
    const auto temperature = colour_temperature(uv1960_of(white));
    if (!temperature)
        return std::nullopt;
    return colour_rendering(light, temperature->kelvin);
}

std::optional<ColourRendering> colour_rendering(const GridSpectrum& light, double kelvin)
{
    const Tristimulus test_white = tristimulus(light);
    if (!(test_white.Y > 0.0))
        return std::nullopt;
    const Uv test_uv = uv1960_of(test_white);
    const auto reference = reference_light(kelvin);
    if (!reference)
        return std::nullopt;
    const Tristimulus ref_white = tristimulus(*reference);
    const Uv ref_uv = uv1960_of(ref_white);

    // von Kries adaptation of the test samples to the reference white (CIE 13.3, 5.5).
    const double ck = c_of(test_uv), dk = d_of(test_uv);
    const double cr = c_of(ref_uv), dr = d_of(ref_uv);

    ColourRendering out;
    for (std::size_t i = 0; i < cie::TEST_COLOUR_COUNT; ++i) {
        const Chromatic ref = sample_under(*reference, cie::TEST_COLOURS[i], 100.0 / ref_white.Y);
        Chromatic test = sample_under(light, cie::TEST_COLOURS[i], 100.0 / test_white.Y);
        const double c = c_of(test.uv) * cr / ck;
        const double d = d_of(test.uv) * dr / dk;
        const double denominator = 16.518 + 1.481 * c - d;
        test.uv = {(10.872 + 0.404 * c - 4.0 * d) / denominator, 5.520 / denominator};

        const Uvw a = uvw(ref, ref_uv);
        const Uvw b = uvw(test, ref_uv); // the adapted test white coincides with the reference white
        const double delta_e = std::sqrt((a.U - b.U) * (a.U - b.U) + (a.V - b.V) * (a.V - b.V) + (a.W - b.W) * (a.W - b.W));
        out.special[i] = 100.0 - 4.6 * delta_e;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < 8; ++i)
        sum += out.special[i];
    out.ra = sum / 8.0;
    return out;
}

} // namespace vx::colour
