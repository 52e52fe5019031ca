#include "ui/progress_pace.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>

namespace vx::ui {
namespace {
int g_updates_running = 0; // GUI thread only
} // namespace

bool ProgressPace::due(bool last)
{
    if (_since_shown.isValid() && !last && _since_shown.elapsed() < INTERVAL.count())
        return false;
    _since_shown.start();
    return true;
}

void set_bar_value(QProgressDialog& dialog, int value)
{
    if (auto* bar = dialog.findChild<QProgressBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setValue(value);
}

void set_progress_value(QProgressDialog& dialog, int value)
{
    set_bar_value(dialog, value);
    struct Running {
        Running() { ++g_updates_running; }
        ~Running() { --g_updates_running; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running;
    QCoreApplication::processEvents();
}

bool inside_progress_update()
{
    return g_updates_running > 0;
}

} // namespace vx::ui
