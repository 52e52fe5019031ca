// vantrollix-cli with a simulated meter that a test configures: the real command line (run_cli)
// behind the meter lock, with the meter's family, records, pace and faults set by leading
// --meter-* options. Everything after them is the command line under test.
//
//   cli_with_test_meter --meter-records 2000 --meter-delay-us 2000 -- download -o out.xlsx
//   cli_with_test_meter --meter-fault bad-crc:count -- download -o out.csv
//   cli_with_test_meter --meter-lock NAME -- info      (a meter lock name of the test's own)
#include "cli/run_cli.h"
#include "comm/meter_locked_backend.h"
#include "sim/simulated_instrument.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vx::sim::Fault;
using vx::sim::RequestKind;

RequestKind request_named(const std::string& name)
{
    static const std::map<std::string, RequestKind> kinds{
        {"key-info", RequestKind::KeyInfo}, {"units", RequestKind::Units},     {"mode", RequestKind::Mode},
        {"count", RequestKind::Count},      {"data", RequestKind::DataBlock}, {"names", RequestKind::NameBlock},
    };
    return kinds.at(name);
}

Fault fault_named(const std::string& spec)
{
    const auto colon = spec.find(':');
    const std::string kind = spec.substr(0, colon);
    const RequestKind request = request_named(spec.substr(colon + 1));
    if (kind == "bad-crc") {
        return Fault::bad_crc().on(request);
    }
    if (kind == "unplug") {
        return Fault::unplug().on(request);
    }
    throw std::invalid_argument("unknown fault " + spec);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int family = 4;
    int records = 20;
    int mode = 0;
    int delay_us = 0;
    int function_code = -1;
    bool absent = false;
    std::string lock_name;
    std::vector<Fault> faults;
    std::size_t next = 0;
    try {
        for (; next < arguments.size() && arguments[next] != "--"; ++next) {
            const std::string& option = arguments[next];
            const auto value = [&] { return std::stoi(arguments.at(++next)); };
            if (option == "--meter-family") {
                family = value();
            } else if (option == "--meter-records") {
                records = value();
            } else if (option == "--meter-mode") {
                mode = value();
            } else if (option == "--meter-delay-us") {
                delay_us = value();
            } else if (option == "--meter-function-code") {
                function_code = value();
            } else if (option == "--meter-lock") {
                lock_name = arguments.at(++next);
            } else if (option == "--meter-absent") {
                absent = true;
            } else if (option == "--meter-fault") {
                faults.push_back(fault_named(arguments.at(++next)));
            } else {
                throw std::invalid_argument("unknown option " + option);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cli_with_test_meter: %s\n", error.what());
        return 64;
    }

    auto meter = vx::sim::family_with_records(family, records, mode);
    meter->set_report_delay(std::chrono::microseconds{delay_us});
    if (function_code >= 0) {
        auto identity = meter->identity();
        identity.function_code = static_cast<std::uint8_t>(function_code);
        meter->set_identity(identity);
    }
    meter->set_present(!absent);
    for (const Fault& fault : faults) {
        meter->inject(fault);
    }
    const auto locked = [&meter, &lock_name] { return vx::comm::with_meter_lock(meter->backend(), lock_name); };
    const vx::cli::MeterSources sources{locked, [&locked](int) { return locked(); }};
    const std::vector<std::string> command(arguments.begin() + static_cast<long>(std::min(next + 1, arguments.size())),
                                           arguments.end());
    return vx::cli::run_cli(command, sources);
}
