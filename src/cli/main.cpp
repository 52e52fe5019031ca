// vantrollix-cli: the meter without a window. The real meter is reached through hidapi behind
// the meter lock; --simulate plugs in the demo's simulated meter instead, as vantrollix-demo does.
#include "cli/run_cli.h"
#include "comm/meter_locked_backend.h"
#include "demo/demo_catalogue.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::shared_ptr<vx::sim::SimulatedInstrument> simulated; // lives as long as the run
    const vx::cli::MeterSources sources{
        [] { return vx::comm::with_meter_lock(vx::comm::make_hidapi_backend()); },
        [&simulated](int family) {
            vx::demo::DemoSettings settings;
            settings.family = family;
            simulated = vx::demo::make_demo_instrument(settings);
            return simulated->backend();
        },
    };
    return vx::cli::run_cli(std::vector<std::string>(argv + 1, argv + argc), sources);
}
