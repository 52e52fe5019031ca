#include "demo/demo_catalogue.h"

#include "protocol/record_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vx::demo {
namespace {

using protocol::HAS_FLASH;
using protocol::NO_DATA;
using protocol::NO_FLASH;
using sim::SimRecord;

constexpr int BANDS = 31; // 400 to 700 nm in 10 nm steps

// CIE photopic luminous efficiency V(λ) at 400, 410, ... 700 nm.
constexpr std::array<double, BANDS> PHOTOPIC{
    0.0004, 0.0012, 0.0040, 0.0116, 0.0230, 0.0380, 0.0600, 0.0910, 0.1390, 0.2080, 0.3230,
    0.5030, 0.7100, 0.8620, 0.9540, 0.9950, 0.9950, 0.9520, 0.8700, 0.7570, 0.6310, 0.5030,
    0.3810, 0.2650, 0.1750, 0.1070, 0.0610, 0.0320, 0.0170, 0.0082, 0.0041};

// Unit numbers as config/unitno lists them.
enum Unit : std::uint16_t {
    LX = 0,
    CD_M2 = 2,
    KELVIN = 4,
    HERTZ = 5,
    PERCENT = 6,
    RATIO = 7,
    CELSIUS = 8,
    RH = 9,
    UMOL = 10,
    MW_CM2 = 11,
    MJ_CM2 = 13,
    UW_CM2 = 14,
    SECOND = 15,
    SPECTRAL = 16,
    UV_INDEX = 17,
    RA = 18,
    SDCM = 19,
};

// A small deterministic generator, so the demo shows the same table on every run and platform.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    double uniform(double low, double high)
    {
        _state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = _state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return low + (high - low) * double(z >> 11) / double(1ULL << 53);
    }
    bool chance(double p) { return uniform(0, 1) < p; }

private:
    std::uint64_t _state;
};

double gaussian(double x, double centre, double sigma)
{
    const double d = (x - centre) / sigma;
    return std::exp(-0.5 * d * d);
}

double planck(double nm, double kelvin)
{
    const double m = nm * 1e-9;
    return 1.0 / (std::pow(m, 5) * (std::exp(1.438777e-2 / (m * kelvin)) - 1.0));
}

enum class Source { WarmLed, CoolLed, Halogen, Daylight, Fluorescent };

struct Scene {
    const char* name;
    Source source;
    double lux_low, lux_high;
    double cct_low, cct_high;
};

// Where the readings were taken; with a visit number the names still fit the meter's 13 characters.
constexpr std::array<Scene, 24> SCENES{{
    {"Office desk", Source::CoolLed, 420, 650, 4000, 5000},
    {"Meeting rm", Source::CoolLed, 350, 520, 3800, 4300},
    {"Reception", Source::WarmLed, 250, 400, 2900, 3200},
    {"Corridor", Source::CoolLed, 110, 210, 3900, 4200},
    {"Stairwell", Source::Fluorescent, 90, 180, 3800, 4200},
    {"Kitchen", Source::WarmLed, 280, 460, 2900, 3100},
    {"Living room", Source::WarmLed, 120, 260, 2700, 2900},
    {"Bedroom", Source::WarmLed, 60, 140, 2700, 2800},
    {"Desk lamp", Source::Halogen, 650, 980, 2800, 3050},
    {"Workshop", Source::CoolLed, 700, 1150, 5000, 5800},
    {"Lab bench", Source::CoolLed, 780, 1050, 5200, 6000},
    {"Classroom", Source::Fluorescent, 320, 520, 3900, 4300},
    {"Showroom", Source::WarmLed, 900, 1500, 3000, 3500},
    {"Warehouse", Source::CoolLed, 180, 320, 4800, 5600},
    {"Car park", Source::CoolLed, 55, 120, 5200, 6200},
    {"Window sill", Source::Daylight, 2600, 9800, 5400, 6500},
    {"Terrace", Source::Daylight, 12000, 48000, 5600, 6500},
    {"Caf\xE9 table", Source::WarmLed, 180, 320, 2700, 3000},
    {"B\xFCro 2", Source::CoolLed, 480, 600, 4000, 4400},
    {"Surgery", Source::CoolLed, 1800, 2600, 4300, 4700},
    {"Print check", Source::Halogen, 1600, 2100, 2950, 3100},
    {"Gallery", Source::Halogen, 140, 220, 2850, 3000},
    {"Lobby", Source::WarmLed, 300, 450, 3000, 3300},
    {"Server room", Source::Fluorescent, 380, 520, 4000, 4400},
}};

// Relative spectral power of a source at `kelvin`, at 400 + 10 j nm.
std::array<double, BANDS> shape(Source source, double kelvin)
{
    std::array<double, BANDS> spd{};
    const double cool = std::clamp((kelvin - 2700.0) / 3800.0, 0.0, 1.0);
    for (int j = 0; j < BANDS; ++j) {
        const double nm = 400.0 + 10.0 * j;
        switch (source) {
        case Source::WarmLed:
        case Source::CoolLed:
            // Blue pump plus a broad phosphor hump that moves to the red as the light gets warmer.
            spd[j] = (0.25 + 0.8 * cool) * gaussian(nm, 452, 11) + gaussian(nm, 608 - 48 * cool, 52)
                     + 0.08 * gaussian(nm, 490, 15);
            break;
        case Source::Halogen:
            spd[j] = planck(nm, kelvin) / planck(700, kelvin);
            break;
        case Source::Daylight:
            spd[j] = planck(nm, kelvin) / planck(560, kelvin) * (1.0 - 0.06 * gaussian(nm, 430, 8));
            break;
        case Source::Fluorescent:
            // Tri-phosphor lines on a low continuum.
            spd[j] = 0.12 + 0.55 * gaussian(nm, 436, 5) + 0.85 * gaussian(nm, 545, 6)
                     + 0.95 * gaussian(nm, 611, 7) + 0.25 * gaussian(nm, 490, 12);
            break;
        }
    }
    return spd;
}

// Spectral irradiance in mW/m²/nm that gives `lux` with this shape.
std::array<double, BANDS> spectrum_for(Source source, double kelvin, double lux)
{
    auto spd = shape(source, kelvin);
    double weighted = 0;
    for (int j = 0; j < BANDS; ++j) {
        weighted += spd[j] * PHOTOPIC[j];
    }
    // lux = 683 lm/W * sum(E(λ) V(λ) Δλ), E in W/m²/nm and Δλ = 10 nm
    const double scale = lux / (683.0 * 10.0 * weighted) * 1000.0;
    for (auto& value : spd) {
        value *= scale;
    }
    return spd;
}

double round_to(double value, double step)
{
    return std::round(value / step) * step;
}

std::string name_of(int k)
{
    const Scene& scene = SCENES[static_cast<std::size_t>(k) % SCENES.size()];
    const int visit = k / static_cast<int>(SCENES.size()) + 1;
    std::string name = scene.name;
    if (visit > 1 || k % 5 == 0) {
        const std::string suffix = " " + std::to_string(visit);
        name = name.substr(0, std::min(name.size(), protocol::NAME_LENGTH - suffix.size())) + suffix;
    }
    return name.substr(0, protocol::NAME_LENGTH);
}

std::string probe_spot_name(int k)
{
    constexpr std::array<const char*, 8> spots{"Cure booth", "Conveyor", "UV tunnel", "Water line",
                                               "Air duct", "Hand lamp", "Cabinet", "Belt exit"};
    return std::string(spots[static_cast<std::size_t>(k / 3) % spots.size()]) + " " + std::to_string(k / 24 + 1);
}

// Readings shared by the illuminance families.
struct Reading {
    Source source;
    double lux;
    double cct;
};

Reading reading_of(int k, Dice& dice)
{
    const Scene& scene = SCENES[static_cast<std::size_t>(k) % SCENES.size()];
    return {scene.source, dice.uniform(scene.lux_low, scene.lux_high), dice.uniform(scene.cct_low, scene.cct_high)};
}

// Max, min and average of a reading over the measuring period.
void statistics(SimRecord& record, std::size_t first, double value, Dice& dice)
{
    record.slot(first, value);
    record.slot(first + 1, value * dice.uniform(1.01, 1.08));
    record.slot(first + 2, value * dice.uniform(0.90, 0.99));
    record.slot(first + 3, value * dice.uniform(0.98, 1.02));
}

void flicker(SimRecord& record, Source source, int k, Dice& dice)
{
    if (source == Source::Halogen || source == Source::Daylight || k % 3 == 0) {
        record.slot(6, NO_FLASH);
        record.slot(7, NO_FLASH);
    } else if (k % 17 == 4) {
        record.slot(6, HAS_FLASH); // flickers, but too irregular for a frequency
        record.slot(7, dice.uniform(2, 9));
    } else if (source == Source::Fluorescent) {
        record.slot(6, 100.0);
        record.slot(7, dice.uniform(18, 35));
    } else {
        record.slot(6, dice.chance(0.5) ? 100.0 : round_to(dice.uniform(1000, 3000), 250));
        record.slot(7, dice.uniform(0.8, 12));
    }
}

void climate(SimRecord& record, std::size_t temperature, std::size_t humidity, int k, Dice& dice)
{
    if (k % 11 == 7) { // the climate sensor was not fitted for these readings
        record.slot(temperature, NO_DATA);
        record.slot(humidity, NO_DATA);
        return;
    }
    record.slot(temperature, dice.uniform(19.5, 27.5));
    record.slot(humidity, dice.uniform(34, 62));
}

double ra_of(Source source, Dice& dice)
{
    switch (source) {
    case Source::Halogen: return dice.uniform(98.8, 99.9);
    case Source::Daylight: return dice.uniform(97.0, 99.5);
    case Source::Fluorescent: return dice.uniform(80, 86);
    case Source::WarmLed: return dice.uniform(88, 96);
    case Source::CoolLed: return dice.uniform(80, 92);
    }
    return 80;
}

SimRecord illuminance_record(int family, int k, Dice& dice)
{
    SimRecord record;
    const auto r = reading_of(k, dice);
    const double value = family == 3 ? r.lux * dice.uniform(0.08, 0.3) : r.lux; // luminance of a lit surface
    statistics(record, 0, value, dice);
    record.slot(4, r.cct);
    record.slot(5, r.source == Source::Daylight ? dice.uniform(1.5, 7.5) : (k % 4 == 2 ? 0.0 : dice.uniform(0, 0.2)));
    flicker(record, r.source, k, dice);
    record.slot(10, ra_of(r.source, dice));
    climate(record, 11, 12, k, dice);
    if (r.source == Source::Daylight || k % 13 == 9) {
        record.slot(13, NO_DATA); // no tolerance against a nominal white
    } else {
        record.slot(13, dice.uniform(1.2, 5.8));
    }
    record.slot(14, 0.06 + 0.4 * std::clamp((r.cct - 2700) / 3800, 0.0, 1.0) + dice.uniform(-0.02, 0.02));
    const auto spectrum = spectrum_for(r.source, r.cct, r.lux);
    for (int j = 0; j < BANDS; ++j) {
        record.slot(15 + static_cast<std::size_t>(j), spectrum[static_cast<std::size_t>(j)]);
    }
    if (family == 2) {
        const bool uv_lamp = k % 4 == 1;
        const double uv = uv_lamp ? dice.uniform(180, 2400) : dice.uniform(0.5, 25);
        record.slot(46, uv);
        record.slot(47, uv * dice.uniform(1.01, 1.1));
        if (k % 9 == 5) {
            record.slot(46, NO_DATA); // the UV head was not fitted
            record.slot(47, NO_DATA);
        }
    }
    return record;
}

// Grow lights: blue and red chips, sometimes with white LEDs, in µmol/m²/s.
SimRecord ppfd_record(int k, Dice& dice)
{
    SimRecord record;
    const double white = (k % 3 == 0) ? 0.0 : dice.uniform(0.2, 0.8);
    std::array<double, BANDS> relative{};
    double total = 0, blue = 0, green = 0, red = 0;
    for (int j = 0; j < BANDS; ++j) {
        const double nm = 400.0 + 10.0 * j;
        relative[static_cast<std::size_t>(j)] = 0.55 * gaussian(nm, 450, 10) + gaussian(nm, 660, 11)
                                                + white * gaussian(nm, 590, 55);
        total += relative[static_cast<std::size_t>(j)];
    }
    const double ppfd = dice.uniform(140, 950);
    for (int j = 0; j < BANDS; ++j) {
        const double nm = 400.0 + 10.0 * j;
        const double flux = ppfd * relative[static_cast<std::size_t>(j)] / total; // per 10 nm band
        record.slot(static_cast<std::size_t>(j), flux / 10.0);
        (nm < 500 ? blue : nm < 600 ? green : red) += flux;
    }
    statistics(record, 31, ppfd, dice);
    record.slot(35, blue);
    record.slot(36, green);
    record.slot(37, red);
    record.slot(38, ppfd * dice.uniform(0.84, 0.9));
    record.slot(39, ppfd * dice.uniform(0.45, 0.6));
    record.slot(40, ppfd * dice.uniform(0.3, 0.42));
    climate(record, 41, 42, k, dice);
    return record;
}

// Probes of config/probeno: KR-20 rows come in threes (its UVC, UVB and UVA bands).
SimRecord probe_record(int k, Dice& dice)
{
    struct Probe {
        std::uint32_t key;
        double low, high; // mW/cm²
    };
    constexpr std::array<Probe, 5> probes{{{0x0001A254, 0.05, 1.8},
                                           {0x0001C365, 2.0, 45.0},
                                           {0x0001C395, 5.0, 80.0},
                                           {0x0001A222, 0.01, 0.4},
                                           {0x0000A010, 0.1, 12.0}}};
    SimRecord record;
    const int cycle = k % 8;
    if (cycle < 3) {
        record.probe(0x0000A020); // KR-20
    } else if (k % 23 == 22) {
        record.probe(0x0000FFFF); // a probe this table does not know
    } else {
        record.probe(probes[static_cast<std::size_t>(cycle - 3)].key);
    }
    const auto& range = probes[static_cast<std::size_t>(std::max(0, cycle - 3)) % probes.size()];
    const double power = dice.uniform(range.low, range.high);
    record.slot(1, power);
    record.slot(2, power * dice.uniform(1.01, 1.1));
    record.slot(3, power * dice.uniform(0.85, 0.98));
    record.slot(4, power * dice.uniform(0.97, 1.03));
    record.slot(5, dice.uniform(72, 98));
    const double seconds = round_to(dice.uniform(5, 300), 0.5);
    record.slot(6, power * seconds);
    record.slot(7, seconds);
    if (k % 10 == 6) {
        record.slot(5, NO_DATA); // uniformity needs a scan, not a spot reading
    }
    return record;
}

} // namespace

protocol::UnitNumbers demo_unit_numbers(int family)
{
    protocol::UnitNumbers units(protocol::UNIT_COUNT, RATIO);
    if (family == 6) {
        units[0] = RATIO;
        for (std::size_t i = 1; i <= 4; ++i) {
            units[i] = MW_CM2;
        }
        units[5] = PERCENT;
        units[6] = MJ_CM2;
        units[7] = SECOND;
        return units;
    }
    const Unit light = family == 3 ? CD_M2 : LX;
    for (std::size_t i = 0; i <= 3; ++i) {
        units[i] = light;
    }
    units[4] = KELVIN;
    units[5] = UV_INDEX;
    units[6] = HERTZ;
    units[7] = PERCENT;
    units[10] = RA;
    units[11] = CELSIUS;
    units[12] = RH;
    units[13] = SDCM;
    units[14] = RATIO;
    for (std::size_t i = 15; i <= 45; ++i) {
        units[i] = SPECTRAL;
    }
    units[46] = UW_CM2;
    units[47] = UW_CM2;
    for (std::size_t i = 48; i <= 57; ++i) {
        units[i] = UMOL;
    }
    return units;
}

std::vector<sim::SimRecord> demo_records(int family, int mode, int count)
{
    std::vector<SimRecord> records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        Dice dice(static_cast<std::uint64_t>(family * 1000003 + mode * 7919 + k));
        SimRecord record = family == 6                     ? probe_record(k, dice)
                           : (family == 1 || family == 4) && mode == 1 ? ppfd_record(k, dice)
                                                                       : illuminance_record(family, k, dice);
        if (family == 4 || family == 6) {
            record.named(family == 6 ? probe_spot_name(k) : name_of(k));
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::shared_ptr<sim::SimulatedInstrument> make_demo_instrument(const DemoSettings& settings)
{
    if (settings.family < 1 || settings.family > 6) {
        throw std::invalid_argument("family must be 1 to 6");
    }
    if (settings.mode < 0 || settings.mode > 1) {
        throw std::invalid_argument("mode must be 0 or 1");
    }
    if (settings.records < 0) {
        throw std::invalid_argument("record count must not be negative");
    }
    auto meter = sim::SimulatedInstrument::create();
    meter->set_identity(sim::family_identity(settings.family));
    meter->set_unit_numbers(demo_unit_numbers(settings.family));
    meter->set_mode(static_cast<std::uint16_t>(settings.mode));
    meter->set_records(demo_records(settings.family, settings.mode, settings.records));
    meter->set_report_delay(settings.report_delay);
    return meter;
}

} // namespace vx::demo
