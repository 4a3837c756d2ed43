// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace quarbel {

// One end of a Unix-domain stream connection, driven by the event loop
// (QtCore only). Bytes to send wait in a queue of its own; the system is
// handed what it takes whenever the socket can take more. Nothing here ever
// blocks, and a peer that has gone raises no SIGPIPE.
class UnixStream : public QObject {
    Q_OBJECT
public:
    enum class State {
        Unconnected,
        Connecting,
        Connected,
        Closing,    // sending what is queued, then closing; nothing more is read
    };

    // Most bytes read at one wake-up: a peer that floods cannot keep the
    // event loop from others.
    static constexpr int read_size = 4096;
    // How long a connection may wait for room in a busy server's queue.
    static constexpr int connect_timeout_ms = 30000;
    // Pause between two tries while the server's queue is full.
    static constexpr int connect_retry_ms = 10;
    // How long a peer that has ended its input has to read what is still
    // queued for it.
    static constexpr int peer_end_grace_ms = 2000;

    explicit UnixStream(QObject *parent = nullptr);
    ~UnixStream() override;

    // Takes a connected socket (a listener's accepted one); it is owned and
    // closed by this object from now on.
    void adopt(int fd);
    // Starts connecting to the socket at `path`; connected() or
    // connect_failed() follows from the event loop.
    void connect_to(const QString &path);

    State state() const { return m_state; }
    int descriptor() const { return m_fd; }
    // Bytes queued that the system has not taken yet.
    qint64 bytes_to_write() const { return m_out.size() - m_out_sent; }
    // The system's error number of the last failure, 0 when none.
    int error() const { return m_error; }
    QString error_string() const;

    // Queues the bytes; they go out from the event loop (or at flush()).
    // Ignored when the stream is unconnected or closing.
    void write(const QByteArray &bytes);
    // Hands the system what it takes now.
    void flush();
    // Closes at once, dropping what is queued; no signal follows.
    void abort();
    // Stops reading, sends what is queued and closes; disconnected() follows.
    // Past `grace_ms` the connection is cut with what is still queued.
    void close_after_drain(int grace_ms);

signals:
    void connected();
    // Bytes the peer sent; valid only during the call.
    void received(QByteArrayView bytes);
    // The connection has ended: the peer closed it or went away, an error
    // cut it, or a close_after_drain() finished. At the peer's end of input
    // with bytes still queued, once they are sent (or the grace is over).
    void disconnected();
    // connect_to() did not succeed; `error` is the system's error number.
    void connect_failed(int error);

private:
    void readable();
    void writable();
    void become_connected(int fd);
    void try_connect();
    // Hands the system what it takes; `from_loop` when the socket woke up.
    void drain(bool from_loop);
    // The system's error number when the connection broke, else 0.
    int send_queued();
    void update_write_notifier();
    void close_fd();
    // Ends the connection on an error or the peer's end; `later` defers the
    // signal to the event loop when called from the owner's own calls.
    void end(int error, bool later);
    void fail_connect(int error);

    int m_fd = -1;
    State m_state = State::Unconnected;
    int m_error = 0;
    QSocketNotifier *m_read = nullptr;
    QSocketNotifier *m_write = nullptr;
    QByteArray m_out;
    qsizetype m_out_sent = 0;
    QTimer m_grace;
    QTimer m_connect_retry;
    QByteArray m_connect_path;
    QDeadlineTimer m_connect_deadline;
};

// A listening Unix-domain socket that hands over each new connection. It
// takes the connections the system queued each time the socket wakes up;
// when the process has no descriptor left it pauses instead of spinning, and
// the waiting connections are taken once it may go on.
class UnixListener : public QObject {
    Q_OBJECT
public:
    // Most connections taken at one wake-up.
    static constexpr int accept_batch = 64;
    // Pause after the system refused a new descriptor.
    static constexpr int pause_ms = 100;

    // Takes the listening socket `fd` (bound, listening); closed at the end.
    explicit UnixListener(int fd, QObject *parent = nullptr);
    ~UnixListener() override;

    int descriptor() const { return m_fd; }

signals:
    // A new connection, non-blocking and close-on-exec; the receiver owns it.
    void accepted(int fd);

private:
    void accept_pending();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_pause;
};

} // namespace quarbel
