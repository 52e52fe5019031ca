#include "app/window_raiser.h"

#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>

#ifndef _WIN32
#include "platform/instance_lock.h"

#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vx::app {
namespace {

const QByteArray RAISED = QByteArrayLiteral("raised\n");
// The whole wait for the answer, however the running copy dribbles its bytes, and the most of
// them that are read.
constexpr int ANSWER_WAIT_MS = 3000;
constexpr qsizetype ANSWER_MAX_BYTES = 64;

#ifndef _WIN32
// Only a process of this user may have a window raised; the socket's folder lets in no other,
// and this says so once more at the door.
bool peer_is_this_user(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
}
#endif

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
#ifndef _WIN32
        if (!peer_is_this_user(*later)) {
            later->abort();
            later->deleteLater();
            continue;
        }
#endif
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
    QDeadlineTimer deadline(ANSWER_WAIT_MS);
    while (!answer.contains('\n') && answer.size() < ANSWER_MAX_BYTES && !deadline.hasExpired()
           && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        answer += socket.read(ANSWER_MAX_BYTES - answer.size());
    answer += socket.read(std::max<qsizetype>(0, ANSWER_MAX_BYTES - answer.size())); // what came with the close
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
