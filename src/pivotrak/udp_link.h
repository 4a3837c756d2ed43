// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pivotrak/rotator_link.h"

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

namespace quarbel {

// The datagram that turns a rotator program of the PstRotator family.
QByteArray pst_datagram(int azimuth);
// The rotor datagram of the N1MM logger family, for the rotor named `rotor`.
QByteArray n1mm_datagram(const QString &rotor, int azimuth);

// Sends each target as one datagram to a rotator program on a host and port.
// These programs answer nothing, so the position is not read back.
class UdpLink : public RotatorLink {
    Q_OBJECT
public:
    enum Format { Pst, N1mm };
    UdpLink(Format format, const QString &host, quint16 port, const QString &rotor = {},
            QObject *parent = nullptr);

    QString description() const override;

protected:
    bool send_target(int direction) override;

private:
    void resolved(const QHostAddress &address);
    void on_error(QAbstractSocket::SocketError error);
    QString where() const;

    Format m_format;
    QString m_host;
    quint16 m_port;
    QString m_rotor;
    QUdpSocket m_socket;
    QHostAddress m_address;
    bool m_lookup_failed = false;
};

} // namespace quarbel
