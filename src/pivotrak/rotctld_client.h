// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QTcpSocket;

namespace quarbel {

// A number as rotctld writes one: an optional minus, digits, an optional
// point with digits. Nothing else (no exponent, no nan or inf).
std::optional<double> rotctld_number(const QByteArray &line);

// A line of the rotator's as the window quotes it: printable, cut short.
QString quoted_answer(const QByteArray &line);

// Talks to rotctld over its network protocol, one request at a time, each
// answered within `timeout_ms` or counted as lost. Blocking: it lives on the
// link's worker thread. Every reply is checked before it is believed: a
// position is a number within the rotator's range, a status is "RPRT 0".
class RotctldClient {
public:
    explicit RotctldClient(int timeout_ms);
    ~RotctldClient();

    // Connects to host:port and reads the rotator's range.
    bool open(const QString &host_port, QString *error);
    void close();
    bool is_open() const;

    double min_az() const { return m_min_az; }
    double max_az() const { return m_max_az; }

    bool position(double *azimuth, QString *error);
    bool turn(double azimuth, QString *error);
    bool stop(QString *error);
    bool park(QString *error);

private:
    // Sends one command and reads `lines` lines of reply; false with the
    // error set (and the connection closed) when they do not all come.
    bool ask(const QByteArray &command, int lines, QList<QByteArray> *reply, QString *error);
    // Reads lines up to "done" (the end of a description).
    bool ask_until_done(const QByteArray &command, QList<QByteArray> *reply, QString *error);
    bool read_line(QByteArray *line, qint64 deadline, QString *error);
    bool status(const QByteArray &command, const QString &what, QString *error);
    bool read_range(const QList<QByteArray> &reply, QString *error);

    int m_timeout_ms;
    std::unique_ptr<QTcpSocket> m_socket;
    double m_min_az = 0, m_max_az = 360;
};

} // namespace quarbel
