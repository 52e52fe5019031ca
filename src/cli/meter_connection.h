#pragma once
// The meter as the command line reaches it: the window's meter connection, opened once for a
// command (closed when the connection goes), its failures told as the command line tells them.
#include "comm/hid_backend.h"
#include "meter/meter_connection.h"
#include "records/identification.h"
#include "records/language.h"

#include <memory>
#include <string>
#include <vector>

namespace vx::cli {

// Throws CliFailure: no meter (EXIT_NO_METER), held by another program (EXIT_NO_METER), or
// refused by the system (EXIT_COMMUNICATION).
void open_meter(meter::MeterConnection& meter);

// The open meter identified as the window identifies it; throws CliFailure with the window's
// text for a refusal (EXIT_REFUSED) or a failed query (EXIT_COMMUNICATION).
const records::Identification& identify(meter::MeterConnection& meter, records::Language language);

// The paths of the meters plugged in; throws CliFailure (EXIT_COMMUNICATION) when the system
// cannot enumerate them.
std::vector<std::string> meter_paths(comm::HidBackend& backend);

// `backend` narrowed to the meter at `path`, so that the transport opens that one.
std::shared_ptr<comm::HidBackend> only_path(std::shared_ptr<comm::HidBackend> backend, std::string path);

} // namespace vx::cli
