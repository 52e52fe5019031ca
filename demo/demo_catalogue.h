#pragma once
// The demo's instrument: a simulated meter filled with believable measurements, so the program
// can be tried and shown without hardware. Values follow the light sources they pretend to come
// from (warm and cool LEDs, halogen, daylight, grow lights, UV lamps), and every sentinel the
// meter can store turns up somewhere.
#include "protocol/queries.h"
#include "sim/simulated_instrument.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vx::demo {

struct DemoSettings {
    int family = 4;     // model family 1-6
    int mode = 0;       // 0, or 1 (PPFD) for families 1 and 4
    int records = 120;  // stored records
    std::chrono::microseconds report_delay{1000}; // one report per millisecond, like the real endpoint
};

// The unit numbers the demo meter reports for a family: every one is listed in config/unitno.
protocol::UnitNumbers demo_unit_numbers(int family);

// `count` records of the family and mode, the same for the same arguments.
std::vector<sim::SimRecord> demo_records(int family, int mode, int count);

// A present meter identified by its own codes (software category 3, function code family - 1).
// Throws std::invalid_argument for a family outside 1-6, a mode other than 0 and 1, or a
// negative record count.
std::shared_ptr<sim::SimulatedInstrument> make_demo_instrument(const DemoSettings& settings);

} // namespace vx::demo
