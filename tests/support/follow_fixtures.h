// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Datagrams of the programs a DX station is followed from, for the tests.

#include "formats/follow_messages.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace quarbel::follow_fixtures {

// WSJT-X datagrams, schema 2, from the program "WSJT-X". Each was sent to
// WSJT-X 2.6.1's own reference listener (udp_daemon), which read it: the
// instance appeared (Heartbeat), its dial and mode changed (Status), the
// contact was logged with VK6ABC OF78 (QSO Logged), the instance went (Close).
//
//   adbccbda 00000002 <type> 00000006 "WSJT-X"
inline const QByteArray kHeartbeat = QByteArray::fromHex(
    "adbccbda00000002000000000000000657534a542d58"
    "00000003"                     // maximum schema
    "00000005322e362e31"           // version "2.6.1"
    "00000000");                   // revision ""
// Dial 14074000, FT8, DX call W1AW, report -10, FT8, not transmitting,
// Rx/Tx DF 1500, DE DL1ABC JN18, DX grid FN31, then the later fields.
inline const QByteArray kStatus = QByteArray::fromHex(
    "adbccbda00000002000000010000000657534a542d58"
    "0000000000d6c090"             // dial frequency
    "00000003465438"               // mode "FT8"
    "0000000457314157"             // DX call "W1AW"
    "000000032d3130"               // report "-10"
    "00000003465438"               // Tx mode "FT8"
    "000000"                       // Tx enabled, transmitting, decoding
    "000005dc000005dc"             // Rx DF, Tx DF
    "00000006444c31414243"         // DE call "DL1ABC"
    "000000044a4e3138"             // DE grid "JN18"
    "00000004464e3331"             // DX grid "FN31"
    "00"                           // Tx watchdog
    "00000000"                     // sub-mode ""
    "0000"                         // fast mode, special operation
    "ffffffffffffffff"             // frequency tolerance, T/R period
    "0000000744656661756c74"       // configuration "Default"
    "00000000");                   // Tx message ""
// Time off 2026-12-31 12:00 UTC, VK6ABC OF78, then the rest of the contact.
inline const QByteArray kLogged = QByteArray::fromHex(
    "adbccbda00000002000000050000000657534a542d58"
    "0000000000258ede02932e0001"   // time off: Julian day, ms, UTC
    "00000006564b36414243"         // DX call "VK6ABC"
    "000000044f463738"             // DX grid "OF78"
    "0000000000d6c090"             // Tx frequency
    "00000003465438000000032d3035000000032d3132"  // FT8 -05 -12
    "000000000000000000000000"     // power, comments, name
    "0000000000258ede029243a001"   // time on
    "0000000000000006444c31414243000000044a4e3138"  // operator, my call, my grid
    "000000000000000000000000");   // exchanges, propagation mode
inline const QByteArray kClose = QByteArray::fromHex("adbccbda00000002000000060000000657534a542d58");

// The same header with another schema or type.
inline QByteArray header(quint32 magic, quint32 schema, quint32 type, const QByteArray &id = "WSJT-X")
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << magic << schema << type << id;
    return bytes;
}

// Status of schema 3 as newer programs send it, with this DX call and grid.
inline QByteArray status3(const QByteArray &call, const QByteArray &grid)
{
    QByteArray bytes = header(quarbel::wsjtx_magic, 3, 1, "JTDX");
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_5_4);
    out << quint64(7074000) << QByteArray("FT8") << call << QByteArray() << QByteArray("FT8") << true << false
        << true << quint32(1200) << quint32(1300) << QByteArray("F4AAA") << QByteArray("JN18EU") << grid;
    return bytes;
}

// A logged contact as N1MM Logger+ broadcasts it (its fields in its order,
// fewer of them); DXLog and not1mm send the same layout.
inline const QByteArray kContactInfo =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<contactinfo>\r\n"
    "  <app>N1MM</app>\r\n"
    "  <contestname>CQWWCW</contestname>\r\n"
    "  <contestnr>12</contestnr>\r\n"
    "  <timestamp>2026-11-28 10:15:02</timestamp>\r\n"
    "  <mycall>DL1ABC</mycall>\r\n"
    "  <band>14</band>\r\n"
    "  <rxfreq>1402510</rxfreq>\r\n"
    "  <txfreq>1402510</txfreq>\r\n"
    "  <operator></operator>\r\n"
    "  <mode>CW</mode>\r\n"
    "  <call>W1AW</call>\r\n"
    "  <countryprefix>K</countryprefix>\r\n"
    "  <wpxprefix>W1</wpxprefix>\r\n"
    "  <continent>NA</continent>\r\n"
    "  <snt>599</snt>\r\n"
    "  <rcv>599</rcv>\r\n"
    "  <gridsquare>FN31pr</gridsquare>\r\n"
    "  <exchange1>5</exchange1>\r\n"
    "  <zone>5</zone>\r\n"
    "  <ID>0123456789abcdef0123456789abcdef</ID>\r\n"
    "</contactinfo>\r\n";
// The call being entered, before the logger knows its grid.
inline const QByteArray kLookupInfo =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<lookupinfo><app>N1MM</app><call>VK6ABC</call><gridsquare></gridsquare>"
    "<band>14</band></lookupinfo>";

// Lookup of the N1MM family for this call and grid.
inline QByteArray n1mm_lookup(const QByteArray &call, const QByteArray &grid)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lookupinfo><app>N1MM</app><call>" + call + "</call><gridsquare>"
           + grid + "</gridsquare></lookupinfo>";
}

} // namespace quarbel::follow_fixtures
