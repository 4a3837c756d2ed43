// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEvent>
#include <QObject>
#include <QProcess>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cerrno>
#include <cstring>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// Median of a set of timings; the benchmarks report medians so that a
// noisy, shared machine moves the figures as little as possible.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Notes when the window it watches paints for the first time.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// A port of 127.0.0.1 that was free a moment ago, for a socket of `type`
// (SOCK_STREAM or SOCK_DGRAM); 0 when none could be had.
inline quint16 free_local_port(int type)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// A client of the azimuth server advised of the azimuth, on a bare
// non-blocking socket: what a rotator program does, without Qt's own costs.
struct LinkClient {
    int fd = -1;
    QByteArray input;

    bool open(const QString &path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        if (fd < 0 || size_t(p.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        while (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            if (errno != EAGAIN)
                return false;
            QCoreApplication::processEvents();
        }
        const char hello[] = "CONNECT Data\r\nADVISE Azimuth\r\n";
        return ::send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL) == ssize_t(sizeof hello - 1);
    }
    void read()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            input.append(buffer, n);
    }
    int lines() const { return int(input.count('\n')); }
    ~LinkClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Connects each client to the azimuth server at `path` and waits until
// its conversation and its link are answered, their lines then dropped.
// False when one cannot connect.
inline bool connect_clients(std::vector<LinkClient> &clients, const QString &path)
{
    for (LinkClient &c : clients)
        if (!c.open(path))
            return false;
    for (LinkClient &c : clients) {
        while (c.lines() < 2) {
            QCoreApplication::processEvents();
            c.read();
        }
        c.input.clear();
    }
    return true;
}

// Hamlib's own rotctld with its dummy rotator (-m 1), logging every call
// (-vvvv) on a loopback port the system chose a moment before: the rotator
// the benchmarks time a turn against, by the line its P command logs.
class DummyRotctld {
public:
    // False when rotctld (Debian libhamlib-utils) is missing or does not listen.
    bool start()
    {
        m_port = free_local_port(SOCK_STREAM);
        if (!m_port)
            return false;
        m_process.start(QStringLiteral("rotctld"), {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-vvvv"),
                                                    QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                                                    QStringLiteral("-t"), QString::number(m_port)});
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!accepts()) {
            if (waited.elapsed() > 5000)
                return false;
            ::usleep(20000);
        }
        return true;
    }
    quint16 port() const { return m_port; }
    // What it has logged since the last call.
    QByteArray read()
    {
        m_process.waitForReadyRead(0);
        return m_process.readAllStandardError();
    }
    // Runs the event loop until the next "rot_set_position called" line;
    // false after `ms`.
    bool wait_for_turn(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_log.contains("rot_set_position called")) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
            m_log += read();
        }
        m_log.clear();
        return true;
    }
    void forget_log() { m_log.clear(), read(); }
    ~DummyRotctld()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    bool accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(m_port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_log;
};
