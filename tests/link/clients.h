// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Clients of the azimuth server for the tests.

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A client that speaks the line protocol through a QLocalSocket.
struct LineClient {
    QLocalSocket socket;

    bool open(const QString &path)
    {
        socket.connectToServer(path);
        return socket.waitForConnected(3000);
    }
    void send(const QByteArray &line)
    {
        socket.write(line + "\r\n");
        socket.flush();
    }
    // The next line as received, line end included; empty after 5 s.
    QByteArray line()
    {
        if (!QTest::qWaitFor([this] {
                return socket.canReadLine() || socket.state() == QLocalSocket::UnconnectedState;
            }, 5000))
            return {};
        return socket.canReadLine() ? socket.readLine() : QByteArray();
    }
    QByteArray ask(const QByteArray &line)
    {
        send(line);
        return this->line();
    }
    bool closed_by_server()
    {
        return QTest::qWaitFor([this] { return socket.state() == QLocalSocket::UnconnectedState; },
                               5000);
    }
};

// A client on a bare socket, for clients that misbehave: one that never
// reads what it is sent, one that pushes bytes whatever the server says.
struct RawClient {
    int fd = -1;
    // Connects, letting the server take waiting connections while its
    // queue is full.
    bool open(const QString &path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        QDeadlineTimer deadline(5000);
        while (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            if (errno != EAGAIN || deadline.hasExpired())
                return false;
            QTest::qWait(1);
        }
        return true;
    }
    // Sends while the server takes bytes, the event loop running meanwhile;
    // false once the server has closed the connection.
    bool send(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        QDeadlineTimer deadline(10000);
        while (done < bytes.size() && !deadline.hasExpired()) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                done += n;
            else if (errno == EAGAIN)
                QTest::qWait(1);
            else
                return false;
        }
        return done == bytes.size();
    }
    // End of input, as a piped script gives it: the client sends no more
    // but still reads.
    void end_input() const { ::shutdown(fd, SHUT_WR); }
    // All the server sent until it closed the connection.
    QByteArray read_until_closed() const
    {
        QByteArray got;
        QDeadlineTimer deadline(10000);
        char buffer[4096];
        while (!deadline.hasExpired()) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                got.append(buffer, n);
            else if (n < 0 && errno == EAGAIN)
                QTest::qWait(1);
            else
                break;
        }
        return got;
    }
    ~RawClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
