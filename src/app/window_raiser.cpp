#include "app/window_raiser.h"

#include "platform/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#ifndef _WIN32
#include "platform/instance_lock.h"

#include <unistd.h>
#endif

namespace vx::app {
namespace {

const QByteArray RAISED = QByteArrayLiteral("raised\n");
constexpr int ANSWER_WAIT_MS = 3000;

} // namespace

WindowRaiser::WindowRaiser(int listening_socket, std::function<void()> raise, QObject* parent)
    : QObject(parent), _raise(std::move(raise))
{
#ifndef _WIN32
    if (listening_socket < 0)
        return;
    // The server gets its own descriptor of the guard's socket; the guard keeps holding the name.
    const int own = ::dup(listening_socket);
    if (own < 0)
        return;
    _server = new QLocalServer(this);
    if (!_server->listen(own)) {
        ::close(own);
        return;
    }
    connect(_server, &QLocalServer::newConnection, this, &WindowRaiser::_accept);
#else
    (void)listening_socket;
#endif
}

bool WindowRaiser::listening() const
{
    return _server && _server->isListening();
}

void WindowRaiser::_accept()
{
    while (QLocalSocket* later = _server->nextPendingConnection()) {
        connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
        _raise();
        later->write(RAISED);
        later->flush();
        later->disconnectFromServer();
    }
}

bool ask_running_copy_to_raise(int holder_connection)
{
#ifdef _WIN32
    (void)holder_connection;
    return false;
#else
    if (holder_connection < 0)
        return false;
    const int own = ::dup(holder_connection);
    if (own < 0)
        return false;
    QLocalSocket socket;
    if (!socket.setSocketDescriptor(own)) {
        ::close(own);
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(ANSWER_WAIT_MS))
        answer += socket.readAll();
    answer += socket.readAll(); // what came with the close
    return answer.startsWith(RAISED);
#endif
}

int guard_listening_socket()
{
#ifdef _WIN32
    return -1;
#else
    return platform::single_instance_lock().listening_socket();
#endif
}

int guard_holder_connection()
{
#ifdef _WIN32
    return -1;
#else
    return platform::single_instance_lock().holder_connection();
#endif
}

} // namespace vx::app
