#pragma once
// What the command line's exit status tells a script.
namespace vx::cli {

enum ExitStatus : int {
    EXIT_DONE = 0,
    EXIT_USAGE = 1,         // the command line itself is wrong
    EXIT_NO_METER = 2,      // no meter found, or another program holds it
    EXIT_REFUSED = 3,       // the meter is not one this program serves (model, firmware, mode)
    EXIT_COMMUNICATION = 4, // talking to the meter failed
    EXIT_NOT_WRITTEN = 5,   // the file could not be written
    EXIT_LIBRARY = 6,       // the measurement library could not be opened, written or read
    EXIT_INTERRUPTED = 130, // Ctrl-C, as shells report a process ended by SIGINT
};

} // namespace vx::cli
