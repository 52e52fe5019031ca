#pragma once
// Ctrl-C (SIGINT) and SIGTERM while the command line works: the first asks the work to stop at
// its next block and to leave no file behind; a second one ends the process at once.
namespace vx::cli {

class InterruptWatch {
public:
    InterruptWatch();  // installs the handlers
    ~InterruptWatch(); // restores the ones before
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    static bool requested();
};

} // namespace vx::cli
