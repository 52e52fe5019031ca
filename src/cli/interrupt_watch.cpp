#include "cli/interrupt_watch.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace vx::cli {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct sigaction previous_int {};
struct sigaction previous_term {};

extern "C" void on_interrupt(int) { interrupted.store(true); }

} // namespace

InterruptWatch::InterruptWatch()
{
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // One-shot: the handler falls back to the default after the first signal, so a second
    // Ctrl-C ends a command that does not stop quickly enough.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    ::sigaction(SIGINT, &action, &previous_int);
    ::sigaction(SIGTERM, &action, &previous_term);
}

InterruptWatch::~InterruptWatch()
{
    ::sigaction(SIGINT, &previous_int, nullptr);
    ::sigaction(SIGTERM, &previous_term, nullptr);
}

bool InterruptWatch::requested() { return interrupted.load(); }

} // namespace vx::cli
