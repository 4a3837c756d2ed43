// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/udp_link.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <cerrno>
#include <cstring>

namespace quarbel {

QByteArray pst_datagram(int azimuth)
{
    return "<PST><AZIMUTH>" + QByteArray::number(azimuth) + "</AZIMUTH></PST>";
}

QByteArray n1mm_datagram(const QString &rotor, int azimuth)
{
    // One decimal with a point, whatever the locale.
    return "<N1MMRotor><rotor>" + rotor.toHtmlEscaped().toUtf8() + "</rotor><goazi>"
           + QByteArray::number(double(azimuth), 'f', 1)
           + "</goazi><offset>0.0</offset><bidirectional>0</bidirectional>"
             "<freqband>0</freqband></N1MMRotor>";
}

UdpLink::UdpLink(Format format, const QString &host, quint16 port, const QString &rotor,
                 QObject *parent)
    : RotatorLink(parent), m_format(format), m_host(host), m_port(port), m_rotor(rotor)
{
    connect(&m_socket, &QUdpSocket::errorOccurred, this, &UdpLink::on_error);
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        resolved(literal);
        return;
    }
    if (host.trimmed().isEmpty()) {
        m_lookup_failed = true;
        set_status(LinkStatus::Error, QCoreApplication::translate("quarbel::RotatorLink", "No host is set for the rotator program."));
        return;
    }
    QHostInfo::lookupHost(host, this, [this](const QHostInfo &info) {
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            m_lookup_failed = true;
            set_status(LinkStatus::Error,
                       QCoreApplication::translate("quarbel::RotatorLink", "Unknown host \"%1\": %2").arg(m_host, info.errorString()));
            return;
        }
        resolved(info.addresses().constFirst());
    });
}

QString UdpLink::description() const
{
    return (m_format == Pst ? QCoreApplication::translate("quarbel::RotatorLink", "PstRotator UDP to %1") : QCoreApplication::translate("quarbel::RotatorLink", "N1MM rotor UDP to %1"))
        .arg(where());
}

QString UdpLink::where() const
{
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

void UdpLink::resolved(const QHostAddress &address)
{
    m_address = address;
    // A connected socket learns of a port nobody listens on (the next send
    // reports it), which a plain sendto never would.
    m_socket.connectToHost(address, m_port);
    set_status(LinkStatus::Sending);
    resend_pending();
}

bool UdpLink::send_target(int direction)
{
    if (m_address.isNull())
        return false;  // sent once the host is known
    const QByteArray datagram = m_format == Pst ? pst_datagram(direction) : n1mm_datagram(m_rotor, direction);
    errno = 0;
    if (m_socket.write(datagram) != datagram.size()) {
        // Qt names few of a datagram socket's errors; the system's number says more.
        const int e = errno;
        if (e == ECONNREFUSED)
            on_error(QAbstractSocket::ConnectionRefusedError);
        else if (e == EHOSTUNREACH || e == ENETUNREACH)
            set_status(LinkStatus::Error, QCoreApplication::translate("quarbel::RotatorLink", "The host %1 cannot be reached: %2.")
                                              .arg(m_host, QString::fromLocal8Bit(std::strerror(e))));
        else if (e != 0 && m_socket.error() == QAbstractSocket::UnknownSocketError)
            set_status(LinkStatus::Error, QCoreApplication::translate("quarbel::RotatorLink", "Cannot send to %1: %2.")
                                              .arg(where(), QString::fromLocal8Bit(std::strerror(e))));
        else
            on_error(m_socket.error());
        return false;
    }
    set_status(LinkStatus::Sending);
    return true;
}

void UdpLink::on_error(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::ConnectionRefusedError) {
        forget_sent();
        set_status(LinkStatus::Error,
                   QCoreApplication::translate("quarbel::RotatorLink", "No rotator program receives at %1 (the host refused the datagram).").arg(where()));
        return;
    }
    set_status(LinkStatus::Error, QCoreApplication::translate("quarbel::RotatorLink", "Cannot send to %1: %2").arg(where(), m_socket.errorString()));
}

} // namespace quarbel
