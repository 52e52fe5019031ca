#pragma once
// A second start brings the running window to the front instead of opening another. The channel
// is the one-copy guard's own socket: a second start is already connected to the first when it
// learns that one runs.
#include <QObject>

#include <functional>

class QLocalServer;

namespace vx::app {

// In the running copy: takes the connections of later starts, calls `raise` for each and tells
// the caller it was done. Without the guard's socket (Windows, or a guard not held) it does nothing.
class WindowRaiser : public QObject {
public:
    explicit WindowRaiser(std::function<void()> raise, QObject* parent = nullptr);
    bool listening() const;

private:
    void _accept();
    std::function<void()> _raise;
    QLocalServer* _server = nullptr;
};

// In a second copy: asks the running copy to show its window. True once it answered that it
// did; false when it does not answer in time (an older copy, or one that hangs).
bool ask_running_copy_to_raise();

} // namespace vx::app
