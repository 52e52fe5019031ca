#pragma once
// Progress dialogs change a few times per second at most, and never open a box inside the event
// pass that a value change may run (see msg()). Values go to the dialog's bar directly:
// QProgressDialog::setValue of a window-modal dialog runs the event loop on its own and shows a
// dialog hidden by its cancel button again.
#include <QElapsedTimer>

#include <chrono>

class QProgressDialog;

namespace vx::ui {

// Lets a progress display change a few times per second: the first and the last value always
// pass, the ones between only when the last shown one is old enough.
class ProgressPace {
public:
    static constexpr std::chrono::milliseconds INTERVAL{200};

    bool due(bool last);

private:
    QElapsedTimer _since_shown;
};

// Shows `value` on the dialog's bar without running any events.
void set_bar_value(QProgressDialog& dialog, int value);

// Shows `value`, then lets the events through once (repaints, the cancel button) for work that
// runs on the GUI thread; an information box asked for meanwhile opens after this has returned.
void set_progress_value(QProgressDialog& dialog, int value);

// Whether a progress value change is running further up the stack.
bool inside_progress_update();

} // namespace vx::ui
