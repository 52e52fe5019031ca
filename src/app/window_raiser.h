#pragma once
// A second start brings the running window to the front instead of opening another. The channel
// is the one-copy guard's own socket: a second start is already connected to the first when it
// learns that one runs.
#include <QObject>

#include <functional>

class QLocalServer;

namespace vx::app {

// In the running copy: takes the connections of later starts on `listening_socket` (the guard's;
// it is duplicated, the guard keeps its own), calls `raise` for each and tells the caller it was
// done. With no socket (-1: Windows, or a guard not held) it does nothing.
class WindowRaiser : public QObject {
public:
    WindowRaiser(int listening_socket, std::function<void()> raise, QObject* parent = nullptr);
    bool listening() const;

private:
    void _accept();
    std::function<void()> _raise;
    QLocalServer* _server = nullptr;
};

// In a second copy, over its connection to the guard's holder (duplicated, not taken): asks the
// running copy to show its window. True once it answered that it did; false when it does not
// answer in time (an older copy, or one that hangs) or there is no connection (-1).
bool ask_running_copy_to_raise(int holder_connection);

// The guard's sockets of this process, -1 where there is none (Windows).
int guard_listening_socket();
int guard_holder_connection();

} // namespace vx::app
