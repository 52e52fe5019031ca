#include "cli/progress_display.h"

#include <algorithm>
#include <cmath>

namespace vx::cli {
namespace {

constexpr int BAR_WIDTH = 24;
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);

} // namespace

std::string clock_text(double seconds)
{
    const auto whole = static_cast<long long>(std::max(0.0, std::round(seconds)));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    char text[32];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    }
    return text;
}

std::string ProgressDisplay::bar_line(std::int64_t done, std::int64_t total, double seconds)
{
    const double share = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 0.0;
    const int filled = static_cast<int>(share * BAR_WIDTH);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(BAR_WIDTH - filled), '.') + "]";
    char text[160];
    std::snprintf(text, sizeof text, " %3d%%  %lld/%lld blocks", static_cast<int>(share * 100),
                  static_cast<long long>(done), static_cast<long long>(total));
    line += text;
    if (seconds > 0 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        std::snprintf(text, sizeof text, "  %.0f blocks/s  %s left", rate,
                      clock_text(static_cast<double>(total - done) / rate).c_str());
        line += text;
    }
    return line;
}

ProgressDisplay::ProgressDisplay(std::FILE* out, Style style, std::function<Clock::time_point()> now)
    : _out(out), _style(style), _now(std::move(now))
{
}

ProgressDisplay::~ProgressDisplay() { finish(); }

void ProgressDisplay::update(std::int64_t done, std::int64_t total)
{
    if (_style != Style::bar) {
        return;
    }
    const Clock::time_point now = _now();
    if (!_started) {
        // The rate counts from the first block, so the queries before it do not dilute it.
        _started = true;
        _start = now;
    }
    if (_drawn && done < total && now - _last_draw < REDRAW_EVERY) {
        return;
    }
    _last_draw = now;
    _drawn = true;
    const double seconds = std::chrono::duration<double>(now - _start).count();
    std::fprintf(_out, "\r%s\x1b[K", bar_line(done, total, seconds).c_str());
    std::fflush(_out);
}

void ProgressDisplay::finish()
{
    if (_drawn) {
        std::fprintf(_out, "\r\x1b[K");
        std::fflush(_out);
        _drawn = false;
    }
}

} // namespace vx::cli
