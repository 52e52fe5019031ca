#pragma once
// The download's progress on standard error: a bar with counts, rate and time left when that is
// a terminal, nothing in between otherwise (the summary line comes at the end).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace vx::cli {

class ProgressDisplay {
public:
    using Clock = std::chrono::steady_clock;
    enum class Style { bar, quiet };

    ProgressDisplay(std::FILE* out, Style style, std::function<Clock::time_point()> now = &Clock::now);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // Blocks done of the total. The bar is drawn at most ten times a second, and for the last.
    void update(std::int64_t done, std::int64_t total);
    // Clears the bar's line, so what comes next starts on a clean line.
    void finish();

    // One line of the bar, without the carriage return: exposed for tests.
    static std::string bar_line(std::int64_t done, std::int64_t total, double seconds);

private:
    std::FILE* _out;
    Style _style;
    std::function<Clock::time_point()> _now;
    Clock::time_point _start{};
    Clock::time_point _last_draw{};
    bool _started = false;
    bool _drawn = false;
};

// "0:07", "1:02:03": whole seconds as minutes and seconds, with hours when needed.
std::string clock_text(double seconds);

} // namespace vx::cli
