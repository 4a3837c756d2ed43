// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>
#include <functional>
#include <optional>

namespace quarbel {

// Where Pivotrak listens for one kind of other programs' rotor commands.
// Off unless the user turns it on, and on loopback unless the user names
// another address.
struct ListenSettings {
    bool on = false;
    QString address = QStringLiteral("127.0.0.1");
    int port = 0;        // where the commands come
    int reply_port = 0;  // where the answers go, at the sender's address

    friend bool operator==(const ListenSettings &, const ListenSettings &) = default;
};

// A rotor datagram is a few hundred bytes; a larger one is refused unread.
constexpr qsizetype maximum_rotor_datagram = 1024;

// What a datagram asks of the rotator.
struct RotorRequest {
    enum Kind { Nothing, Turn, Stop, Park, Position };
    Kind kind = Nothing;
    int azimuth = 0;             // Turn: whole degrees, 0 to 360
    bool bidirectional = false;  // Turn: either end of the antenna will do
    QString rotor;               // the rotor the datagram names, if any

    friend bool operator==(const RotorRequest &, const RotorRequest &) = default;
};

// The N1MM rotor datagram: <N1MMRotor> with <rotor>, <goazi>, <offset>,
// <bidirectional> and <freqband>, or a <stop> holding <rotor> and <freqband>.
// The rotator turns to goazi less the offset (the antenna's bearing when the
// rotator reads 0). None when the bytes are no such datagram.
std::optional<RotorRequest> read_n1mm_request(const QByteArray &datagram);
// The PstRotator command datagram: <PST> holding <AZIMUTH>, <STOP>, <PARK> or
// the position request AZ?. Other commands of that program are Nothing.
std::optional<RotorRequest> read_pst_request(const QByteArray &datagram);

// The rotor status an N1MM logger reads: the name, " @ ", and the heading in
// tenths of a degree, such as "Rotor @ 2450".
QByteArray n1mm_status(const QString &rotor, double heading);
// PstRotator's answer to AZ?: "AZ:" and the heading in whole degrees, then CR.
QByteArray pst_position_reply(double heading);

// Listens on one UDP port for one format, hands each command on, and answers
// with the rotator's heading as that format's programs expect.
class RotorListener : public QObject {
    Q_OBJECT
public:
    enum Format { N1mm, Pst };
    // `heading`: the rotator's heading as last read, none when it is not known.
    RotorListener(Format format, const ListenSettings &settings,
                  std::function<std::optional<double>()> heading, QObject *parent = nullptr);

    Format format() const { return m_format; }
    bool listening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    // Why it does not listen, as a sentence; empty while it listens.
    QString problem() const { return m_problem; }
    quint16 port() const { return m_socket.localPort(); }
    // Datagrams refused as malformed or too large.
    int refused() const { return m_refused; }

    // A new heading: an N1MM logger that sent a command hears of it.
    void heading_changed();

signals:
    // A command, with the bidirectional choice made; `from` is the sender's address.
    void requested(const quarbel::RotorRequest &request, const QString &from);
    void refused_changed(int refused);

private:
    void read_pending();
    void send_status();

    Format m_format;
    ListenSettings m_settings;
    std::function<std::optional<double>()> m_heading;
    QUdpSocket m_socket;
    QString m_problem;
    int m_refused = 0;
    // The N1MM logger last heard, and the rotor it named.
    QHostAddress m_logger;
    QString m_rotor;
};

} // namespace quarbel
