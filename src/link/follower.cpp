// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/follower.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarbel {

namespace {

// Opens one UDP socket, reads its datagrams on the Qt event loop and reports the DX station they
// carry when it differs from the last one. The constructor runs open(), which leaves either a
// bound socket with a notifier or no socket and a problem text. Each wake-up then runs
// read_pending(), which parses the datagrams one by one and hands the results to take(). There the
// refusal count, the sender, the silence timer and the last station are kept up to date.
QString system_error(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes dotted IPv4 text only, so an interface name such as "lo" gives nothing; open() relies on
// this to tell a name from an address. The result is in network byte order.
std::optional<in_addr> ipv4(const QString &text)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return address;
}

} // namespace

Follower::Follower(const FollowEndpoint &endpoint, QObject *parent) : QObject(parent), m_endpoint(endpoint)
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(silence_ms);
    connect(&m_silence, &QTimer::timeout, this, [this] { set_silent(true); });
    open();
}

Follower::~Follower()
{
    // The notifier goes before the descriptor is closed, so that it does not watch a number the
    // system may give out again.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void Follower::set_silence_ms(int ms)
{
    // A running wait begins anew at the new length; a timer at rest, as for N1MM, stays at rest.
    m_silence.setInterval(ms);
    if (m_silence.isActive())
        m_silence.start();
}

void Follower::carry_on(const Memory &memory)
{
    // take() compares with m_last, so a station the former follower reported is not reported again
    // here.
    m_last = memory.last;
    m_last_at = memory.last_at;
    m_sender = memory.sender;
    m_refused = memory.refused;
    m_silent = memory.silent;
}

void Follower::open()
{
    const QString where = m_endpoint.group.isEmpty() ? m_endpoint.address : m_endpoint.group;
    // The reason is worded before close() can change errno. With m_fd back at -1, listening() is
    // false after every failure.
    const auto fail = [&](const QString &why) {
        m_problem = QStringLiteral("%1:%2: %3").arg(where).arg(m_endpoint.port).arg(why);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    };

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_endpoint.port);
    ip_mreqn membership{};
    const bool multicast = !m_endpoint.group.isEmpty();
    if (multicast) {
        const std::optional<in_addr> group = ipv4(m_endpoint.group);
        if (!group || !IN_MULTICAST(ntohl(group->s_addr)))
            return fail(QStringLiteral("not an IPv4 multicast group"));
        membership.imr_multiaddr = *group;
        if (const std::optional<in_addr> on = ipv4(m_endpoint.address)) {
            membership.imr_address = *on;
        } else {
            // Index 0 means no such interface. Passed on, it would let the system choose one.
            membership.imr_ifindex = int(if_nametoindex(m_endpoint.address.toLocal8Bit().constData()));
            if (membership.imr_ifindex == 0)
                return fail(QStringLiteral("no interface %1").arg(m_endpoint.address));
        }
        // Bound to the group itself: datagrams to the port on other groups
        // or to this machine's own addresses are not taken.
        local.sin_addr = *group;
    } else {
        const std::optional<in_addr> on = ipv4(m_endpoint.address);
        if (!on)
            return fail(QStringLiteral("not an IPv4 address"));
        local.sin_addr = *on;
    }

    // read_pending() reads until nothing is left, so a blocking socket would hold the event loop
    // there.
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return fail(system_error(errno));
    // A group is shared with the other listeners of the same stream. A
    // unicast port is not: the system would hand each datagram to only one
    // of the programs, so a port in use is said so.
    if (multicast) {
        const int on = 1;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
            return fail(system_error(errno));
    }
    if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return fail(system_error(errno));
    if (multicast && ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0)
        return fail(system_error(errno));
    // With port 0 the number is known only after bind(), so it is asked back from the socket.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr *>(&bound), &length) != 0)
        return fail(system_error(errno));
    m_port = ntohs(bound.sin_port);
    m_problem.clear();

    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &Follower::read_pending);
    // The wait starts before any datagram, so a program that is not running is reported silent
    // too.
    if (m_endpoint.format == FollowEndpoint::Wsjtx)
        m_silence.start();
}

void Follower::read_pending()
{
    // One byte more than the largest datagram: a longer one shows as cut.
    QByteArray buffer(maximum_follow_datagram + 1, Qt::Uninitialized);
    for (int n = 0; n < datagrams_at_once; ++n) {
        // MSG_TRUNC returns the real length even when it exceeds the buffer, hence the qMin()
        // below.
        const ssize_t got = ::recv(m_fd, buffer.data(), size_t(buffer.size()), MSG_TRUNC);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return;  // EAGAIN: all read; anything else comes again at the next wake-up
        }
        const QByteArray datagram = QByteArray::fromRawData(buffer.constData(), qMin(qsizetype(got), buffer.size()));
        FollowRead read;
        if (got > maximum_follow_datagram)
            read.refusal = FollowRefusal::Oversize;
        else if (m_endpoint.format == FollowEndpoint::Wsjtx)
            read = read_wsjtx_message(datagram);
        else
            read = read_n1mm_broadcast(datagram);
        take(read);
    }
}

void Follower::take(const FollowRead &read)
{
    // A refused datagram does not restart the silence timer.
    if (!read.ok()) {
        emit refused_changed(++m_refused);
        return;
    }
    const FollowMessage &message = read.message;
    if (m_endpoint.format == FollowEndpoint::Wsjtx) {
        if (!message.id.isEmpty())
            m_sender = message.id;
        if (message.kind == FollowMessage::Close) {
            m_silence.stop();
            set_silent(true);
            return;
        }
        m_silence.start();
        set_silent(false);
    }
    // A Status with its DX call cleared, a Heartbeat: no station.
    if (message.call.isEmpty())
        return;
    // Upper case makes "k1abc" and "K1ABC" one station. The grid counts as well: the same call
    // sent first without a grid and then with FN42 is reported twice.
    const FollowedStation station{message.call.toUpper(), message.grid};
    if (m_last == station)
        return;  // WSJT-X repeats its Status
    // Stored before the signal, so that a slot asking last() gets the new station.
    m_last = station;
    m_last_at.start();
    emit this->station(station);
}

void Follower::set_silent(bool silent)
{
    if (silent == m_silent)
        return;
    m_silent = silent;
    emit silence_changed(silent);
}

} // namespace quarbel
