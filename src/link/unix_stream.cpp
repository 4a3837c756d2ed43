// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/unix_stream.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace quarbel {

namespace {

// Gives a notifier up from inside its own wake-up: disabled now, deleted
// once the event loop has left it.
void retire(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

UnixStream::UnixStream(QObject *parent) : QObject(parent)
{
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        // The peer did not take its last bytes in time.
        abort();
        emit disconnected();
    });
    m_connect_retry.setSingleShot(true);
    connect(&m_connect_retry, &QTimer::timeout, this, &UnixStream::try_connect);
}

UnixStream::~UnixStream()
{
    abort();
}

QString UnixStream::error_string() const
{
    return m_error ? QString::fromLocal8Bit(std::strerror(m_error)) : QString();
}

void UnixStream::adopt(int fd)
{
    abort();
    become_connected(fd);
}

void UnixStream::become_connected(int fd)
{
    m_connect_retry.stop();
    retire(m_read);
    retire(m_write);
    m_fd = fd;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    m_error = 0;
    m_state = State::Connected;
    m_read = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_read, &QSocketNotifier::activated, this, &UnixStream::readable);
    m_write = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
    m_write->setEnabled(false);
    connect(m_write, &QSocketNotifier::activated, this, &UnixStream::writable);
    // Bytes queued while connecting go out now.
    update_write_notifier();
}

void UnixStream::connect_to(const QString &path)
{
    abort();
    m_error = 0;
    m_state = State::Connecting;
    m_connect_path = QFile::encodeName(path);
    sockaddr_un addr {};
    if (m_connect_path.isEmpty() || m_connect_path.size() >= qsizetype(sizeof addr.sun_path)) {
        fail_connect(m_connect_path.isEmpty() ? ENOENT : ENAMETOOLONG);
        return;
    }
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        fail_connect(errno);
        return;
    }
    m_connect_deadline = QDeadlineTimer(connect_timeout_ms);
    try_connect();
}

void UnixStream::try_connect()
{
    if (m_state != State::Connecting || m_fd < 0)
        return;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_connect_path.constData(), size_t(m_connect_path.size()));
    int rc;
    do
        rc = ::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    const int e = rc == 0 ? 0 : errno;
    if (rc == 0 || e == EISCONN) {
        become_connected(std::exchange(m_fd, -1));
        // Said from the event loop, as every other outcome of connect_to();
        // nothing is read before it is said.
        m_read->setEnabled(false);
        QMetaObject::invokeMethod(this, [this] {
            if (m_state != State::Connected)
                return;
            m_read->setEnabled(true);
            emit connected();
        }, Qt::QueuedConnection);
        return;
    }
    if (e == EINPROGRESS || e == EALREADY) {
        // Done when the socket can be written to; its error says how it went.
        if (!m_write) {
            m_write = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
            connect(m_write, &QSocketNotifier::activated, this, &UnixStream::writable);
        }
        m_write->setEnabled(true);
        return;
    }
    if (e == EAGAIN) {
        // The server's queue of waiting connections is full: it is there but
        // busy, so try again shortly rather than give up.
        if (m_connect_deadline.hasExpired()) {
            fail_connect(ETIMEDOUT);
            return;
        }
        m_connect_retry.start(connect_retry_ms);
        return;
    }
    fail_connect(e);
}

void UnixStream::fail_connect(int error)
{
    abort();
    m_error = error;
    QMetaObject::invokeMethod(this, [this, error] { emit connect_failed(error); },
                              Qt::QueuedConnection);
}

void UnixStream::readable()
{
    if (m_state != State::Connected)
        return;
    char buffer[read_size];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        emit received(QByteArrayView(buffer, n));
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    const int e = n < 0 ? errno : 0;
    // At the peer's end of input what is queued is still handed over: a
    // script that ends its input at once still reads its answers. What the
    // system cannot take yet goes out as the peer reads, as when closing.
    if (e == 0 && send_queued() == 0 && bytes_to_write() > 0) {
        close_after_drain(peer_end_grace_ms);
        return;
    }
    end(e, false);
}

void UnixStream::writable()
{
    if (m_state == State::Connecting) {
        int e = 0;
        socklen_t size = sizeof e;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &e, &size) != 0)
            e = errno;
        if (e != 0) {
            fail_connect(e);
            return;
        }
        retire(m_write);
        become_connected(std::exchange(m_fd, -1));
        emit connected();
        return;
    }
    drain(true);
}

int UnixStream::send_queued()
{
    if (m_fd < 0 || (m_state != State::Connected && m_state != State::Closing))
        return 0;
    while (m_out_sent < m_out.size()) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_out_sent, size_t(m_out.size() - m_out_sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_out_sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return n < 0 ? errno : EPIPE;
    }
    if (m_out_sent == m_out.size()) {
        m_out.clear();
        m_out_sent = 0;
    } else if (m_out_sent >= read_size) {
        m_out.remove(0, m_out_sent);
        m_out_sent = 0;
    }
    return 0;
}

void UnixStream::flush()
{
    drain(false);
}

void UnixStream::drain(bool from_loop)
{
    if (m_state != State::Connected && m_state != State::Closing)
        return;
    if (const int e = send_queued()) {
        end(e, !from_loop);
        return;
    }
    update_write_notifier();
    if (m_state == State::Closing && bytes_to_write() == 0) {
        m_grace.stop();
        close_fd();
        m_state = State::Unconnected;
        if (from_loop)
            emit disconnected();
        else
            QMetaObject::invokeMethod(this, [this] { emit disconnected(); }, Qt::QueuedConnection);
    }
}

void UnixStream::write(const QByteArray &bytes)
{
    if (m_state != State::Connected && m_state != State::Connecting)
        return;
    m_out.append(bytes);
    update_write_notifier();
}

void UnixStream::update_write_notifier()
{
    if (m_write && (m_state == State::Connected || m_state == State::Closing))
        m_write->setEnabled(bytes_to_write() > 0);
}

void UnixStream::abort()
{
    m_grace.stop();
    m_connect_retry.stop();
    close_fd();
    m_out.clear();
    m_out_sent = 0;
    m_state = State::Unconnected;
}

void UnixStream::close_after_drain(int grace_ms)
{
    if (m_state == State::Unconnected || m_state == State::Closing)
        return;
    if (m_state == State::Connecting) {
        abort();
        QMetaObject::invokeMethod(this, [this] { emit disconnected(); }, Qt::QueuedConnection);
        return;
    }
    m_state = State::Closing;
    if (m_read)
        m_read->setEnabled(false);
    m_grace.start(grace_ms);
    drain(false);
}

void UnixStream::close_fd()
{
    retire(m_read);
    retire(m_write);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void UnixStream::end(int error, bool later)
{
    if (m_state == State::Unconnected)
        return;
    abort();
    m_error = error;
    if (later)
        QMetaObject::invokeMethod(this, [this] { emit disconnected(); }, Qt::QueuedConnection);
    else
        emit disconnected();
}

UnixListener::UnixListener(int fd, QObject *parent) : QObject(parent), m_fd(fd)
{
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixListener::accept_pending);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] { m_notifier->setEnabled(true); });
}

UnixListener::~UnixListener()
{
    delete m_notifier;
    ::close(m_fd);
}

void UnixListener::accept_pending()
{
    const QPointer<UnixListener> alive(this);
    for (int i = 0; i < accept_batch && alive; ++i) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            emit accepted(fd);
            continue;
        }
        switch (errno) {
        case EINTR:
        case ECONNABORTED:
            continue;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return;
        default:
            // No descriptor left (EMFILE, ENFILE) or no memory: the
            // connection stays queued, and the socket would wake the loop
            // again at once; wait a moment instead.
            m_notifier->setEnabled(false);
            m_pause.start(pause_ms);
            return;
        }
    }
}

} // namespace quarbel
