// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The datagrams of the programs that run a contact, read for the station
// being worked: the UDP messages of the WSJT-X family (WSJT-X, JTDX, MSHV)
// and the XML broadcasts of the N1MM contest-logger family (N1MM Logger+,
// DXLog, not1mm). Pure readers: no sockets here.

namespace quarbel {

// A UDP datagram over IPv4 carries at most this many bytes; anything larger
// was not one datagram and is refused unread.
inline constexpr qsizetype maximum_follow_datagram = 65507;
// Calls and locators are short; a longer field is not the station's.
inline constexpr qsizetype maximum_follow_field = 32;

// Why a datagram was not read.
enum class FollowRefusal {
    None,
    Oversize,       // above one datagram's size
    OtherMagic,     // WSJT-X family: does not start with the format's magic number
    UnknownSchema,  // WSJT-X family: a schema number this reader does not know
    Malformed,      // cut short, a field too long, XML not well formed
};

// What one datagram says. Kinds a reader does not need are Other, read no
// further and not refused.
struct FollowMessage {
    enum Kind {
        Other,
        Heartbeat,  // WSJT-X family: the sender is alive (once every 15 s)
        Status,     // WSJT-X family: the program's state, with its DX call and grid
        Logged,     // a logged contact (WSJT-X: QSO Logged; N1MM: <contactinfo>)
        Lookup,     // N1MM family: the call being entered (<lookupinfo>)
        Close,      // WSJT-X family: the program is closing
    };
    Kind kind = Other;
    QString id;    // WSJT-X family: the sending program's name ("WSJT-X")
    QString call;  // as sent, trimmed; empty when none
    QString grid;  // as sent, trimmed; empty when none

    friend bool operator==(const FollowMessage &, const FollowMessage &) = default;
};

struct FollowRead {
    FollowRefusal refusal = FollowRefusal::None;
    FollowMessage message;  // meaningful when refusal is None

    bool ok() const { return refusal == FollowRefusal::None; }
};

// The WSJT-X family's message: big-endian, the magic number 0xadbccbda, the
// schema number (1 to 3), the message type, the sender's id, then the fields
// of that type in Qt's QDataStream encoding. Heartbeat (0), Status (1),
// QSO Logged (5) and Close (6) are read; a Status or QSO Logged must hold
// every field up to its DX grid; later fields are not read.
inline constexpr quint32 wsjtx_magic = 0xadbccbda;
inline constexpr quint32 wsjtx_newest_schema = 3;
FollowRead read_wsjtx_message(const QByteArray &datagram);

// The N1MM family's broadcast: one XML document. <contactinfo> (a contact
// logged) and <lookupinfo> (the call being entered) are read for their
// <call> and <gridsquare>; any other document is Other.
FollowRead read_n1mm_broadcast(const QByteArray &datagram);

} // namespace quarbel
