// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/follow_messages.h"
#include "support/follow_fixtures.h"

#include <QDataStream>
#include <QTest>

using namespace quarbel;
using namespace quarbel::follow_fixtures;

// Feeds datagrams to read_wsjtx_message and read_n1mm_broadcast and checks the refusal code and,
// for accepted input, the parts of the message. Each reader has one table of datagrams it must
// accept and one of those it must refuse. Several rows are built by cutting or patching the shared
// fixtures at byte offsets, so a change to a fixture's layout can change what a row tests. Both
// types are registered as metatypes because they are used as table columns.
Q_DECLARE_METATYPE(quarbel::FollowMessage)
Q_DECLARE_METATYPE(quarbel::FollowRefusal)


class TestFollowMessages : public QObject {
    Q_OBJECT
private slots:
    void wsjtx_reads_data();
    void wsjtx_reads();
    void wsjtx_refuses_data();
    void wsjtx_refuses();
    void n1mm_reads_data();
    void n1mm_reads();
    void n1mm_refuses_data();
    void n1mm_refuses();
};

namespace {
// Builds the expected side of a row. Members not set here keep their defaults, and the tests do
// not compare them.
FollowMessage message(FollowMessage::Kind kind, const QString &id, const QString &call, const QString &grid)
{
    FollowMessage m;
    m.kind = kind;
    m.id = id;
    m.call = call;
    m.grid = grid;
    return m;
}
} // namespace

void TestFollowMessages::wsjtx_reads_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<FollowMessage>("expected");
    QTest::newRow("heartbeat") << kHeartbeat << message(FollowMessage::Heartbeat, "WSJT-X", "", "");
    QTest::newRow("status") << kStatus << message(FollowMessage::Status, "WSJT-X", "W1AW", "FN31");
    QTest::newRow("qso logged") << kLogged << message(FollowMessage::Logged, "WSJT-X", "VK6ABC", "OF78");
    QTest::newRow("close") << kClose << message(FollowMessage::Close, "WSJT-X", "", "");
    // Programs older than the DX grid field send no more than this.
    const qsizetype up_to_grid = kStatus.indexOf(QByteArray::fromHex("00000004464e3331")) + 8;
    // The search finds the grid's 4-byte length, and the 8 added above covers that length and the
    // four letters FN31. The datagram therefore ends exactly behind the grid, and the reader must
    // not ask for more.
    QTest::newRow("status up to its dx grid") << kStatus.left(up_to_grid)
                                               << message(FollowMessage::Status, "WSJT-X", "W1AW", "FN31");
    QTest::newRow("status schema 3") << status3("VK6ABC", "") << message(FollowMessage::Status, "JTDX", "VK6ABC", "");
    // Spaces are taken off both ends of the call and the grid, while the case of the letters is
    // kept: "FN31pr " gives "FN31pr".
    QTest::newRow("status spaces trimmed") << status3(" W1AW ", "FN31pr ")
                                           << message(FollowMessage::Status, "JTDX", "W1AW", "FN31pr");
    // QDataStream writes a null byte array with the length 0xffffffff instead of 0. The reader
    // must take that as empty text, not as a huge length.
    QTest::newRow("status null strings") << status3(QByteArray(), QByteArray())
                                         << message(FollowMessage::Status, "JTDX", "", "");
    // Decode (2), Clear (3), Reply (4)...: read no further, whatever follows.
    QTest::newRow("decode") << header(wsjtx_magic, 2, 2) + QByteArray("\xff\xff", 2)
                            << message(FollowMessage::Other, "WSJT-X", "", "");
    // A type number without a meaning here is no refusal: the message becomes Other, and its id is
    // still read.
    QTest::newRow("type far above") << header(wsjtx_magic, 2, 0x7fffffff)
                                    << message(FollowMessage::Other, "WSJT-X", "", "");
    // Times of the other Qt::TimeSpec values Qt writes: an offset, a zone by name and by offset.
    // kLogged: the header (22 bytes), the day and time (12), the Qt::TimeSpec (1), the rest.
    const QByteArray time = kLogged.mid(22, 12);
    // 22 + 12 + 1 = 35, so this starts behind the fixture's own Qt::TimeSpec. The rows below join
    // time and after_time again with another Qt::TimeSpec between them.
    const QByteArray after_time = kLogged.mid(35);
    QByteArray zone_id;
    QDataStream id_out(&zone_id, QIODevice::WriteOnly);
    // QDataStream writes a QString as a 4-byte length in bytes and then UTF-16, so these 12
    // letters take 4 + 24 = 28 bytes.
    id_out << QStringLiteral("Europe/Paris");
    QByteArray zone_offset;
    QDataStream offset_out(&zone_offset, QIODevice::WriteOnly);
    offset_out << QStringLiteral("OffsetFromUtc") << QStringLiteral("UTC+01:00") << qint32(0) << QStringLiteral("UTC+01:00")
               << QString() << QString() << qint32(3600);
    const QByteArray logged_head = header(wsjtx_magic, 2, 5);
    // Qt::TimeSpec 0 is local time and has nothing behind it. The call and the grid come after the
    // time, so a reader that skipped too much or too little here would get them wrong.
    QTest::newRow("logged, local time") << logged_head + time + QByteArray(1, '\0') + after_time
                                        << message(FollowMessage::Logged, "WSJT-X", "VK6ABC", "OF78");
    // The 02 is the Qt::TimeSpec for an offset and 00000e10 is that offset, 3600 seconds. The
    // reader has to step over these 4 extra bytes.
    QTest::newRow("logged, offset") << logged_head + time + QByteArray::fromHex("0200000e10") + after_time
                                    << message(FollowMessage::Logged, "WSJT-X", "VK6ABC", "OF78");
    // Qt::TimeSpec 3 is a time zone, followed by its name as a string of variable length.
    QTest::newRow("logged, zone") << logged_head + time + QByteArray(1, '\3') + zone_id + after_time
                                  << message(FollowMessage::Logged, "WSJT-X", "VK6ABC", "OF78");
    QTest::newRow("logged, zone as offset") << logged_head + time + QByteArray(1, '\3') + zone_offset + after_time
                                            << message(FollowMessage::Logged, "WSJT-X", "VK6ABC", "OF78");
    // The oldest encoding of a time has no offset behind its Qt::TimeSpec.
    QTest::newRow("logged, schema 1") << header(wsjtx_magic, 1, 5) + time + QByteArray(1, '\1') + after_time
                                      << message(FollowMessage::Logged, "WSJT-X", "VK6ABC", "OF78");
    // A close message needs nothing but the header, and the id is whatever the sender put there.
    QTest::newRow("schema 1") << header(wsjtx_magic, 1, 6, "MSHV") << message(FollowMessage::Close, "MSHV", "", "");
}

void TestFollowMessages::wsjtx_reads()
{
    QFETCH(QByteArray, datagram);
    QFETCH(FollowMessage, expected);
    const FollowRead read = read_wsjtx_message(datagram);
    // Compared first, so that a failing row names the refusal instead of showing an empty call or
    // grid.
    QCOMPARE(read.refusal, FollowRefusal::None);
    QVERIFY(read.ok());
    QCOMPARE(read.message.kind, expected.kind);
    QCOMPARE(read.message.id, expected.id);
    QCOMPARE(read.message.call, expected.call);
    QCOMPARE(read.message.grid, expected.grid);
}

void TestFollowMessages::wsjtx_refuses_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<FollowRefusal>("expected");
    // Fewer than the 4 bytes of a magic are Malformed, not OtherMagic, even when they match its
    // beginning as in the next row.
    QTest::newRow("empty") << QByteArray() << FollowRefusal::Malformed;
    QTest::newRow("half a magic") << QByteArray::fromHex("adbc") << FollowRefusal::Malformed;
    QTest::newRow("magic alone") << QByteArray::fromHex("adbccbda") << FollowRefusal::Malformed;
    QTest::newRow("no type") << QByteArray::fromHex("adbccbda00000002") << FollowRefusal::Malformed;
    // All numbers are big-endian, so the same magic in the other byte order counts as a foreign
    // one.
    QTest::newRow("little-endian magic") << QByteArray::fromHex("dacbbcad0200000001000000") << FollowRefusal::OtherMagic;
    QTest::newRow("text") << QByteArray("<contactinfo/>") << FollowRefusal::OtherMagic;
    // Schemas 1 to 3 are accepted in the table above; 0 and 4 are the values just outside.
    QTest::newRow("schema 0") << header(wsjtx_magic, 0, 0) << FollowRefusal::UnknownSchema;
    QTest::newRow("schema 4") << header(wsjtx_magic, 4, 1) << FollowRefusal::UnknownSchema;
    // The id claims 0x100 = 256 bytes, but only the three letters ABC follow. The length has to be
    // checked against what is left.
    QTest::newRow("id longer than the datagram") << QByteArray::fromHex("adbccbda000000020000000100000100414243")
                                                 << FollowRefusal::Malformed;
    // Stepping back 4 bytes from the letters removes the grid's length too, so the datagram ends
    // where the grid field should begin.
    QTest::newRow("status without its dx grid") << kStatus.left(kStatus.indexOf("FN31") - 4) << FollowRefusal::Malformed;
    // Here the length is still present and says 4, but only "FN" is left behind it.
    QTest::newRow("status cut in the dx grid") << kStatus.left(kStatus.indexOf("FN31") + 2) << FollowRefusal::Malformed;
    // 30 bytes are the header's 22 and 8 of the 12 for the day and time, so the time of day is
    // missing.
    QTest::newRow("logged cut in its time") << kLogged.left(30) << FollowRefusal::Malformed;
    // Offset 34 = 22 + 12 is the Qt::TimeSpec byte. Its values run from 0 to 3, so with 4 the
    // reader cannot know how many bytes to skip.
    QTest::newRow("logged, time of no Qt::TimeSpec") << kLogged.left(34) + QByteArray(1, '\4') + kLogged.mid(35)
                                             << FollowRefusal::Malformed;
    // Once crashed Qt's own reader of times (a local time on day 61).
    QTest::newRow("logged, local time of 4700 BC") << QByteArray::fromHex(
                                                          "adbccbda000000010000000500000000"
                                                          "000000000000003d00050002004600")
                                                   << FollowRefusal::Malformed;
    // The header ends at byte 22: three 4-byte numbers, the id's length and its six letters. Two
    // bytes remain, too few for the number that follows.
    QTest::newRow("heartbeat cut short") << kHeartbeat.left(24) << FollowRefusal::Malformed;
    QTest::newRow("call too long") << status3(QByteArray(33, 'W'), "FN31") << FollowRefusal::Malformed;
    QTest::newRow("grid too long") << status3("W1AW", QByteArray(33, 'F')) << FollowRefusal::Malformed;
    // Trimming applies to the ends only; a line feed inside the call refuses the whole message.
    QTest::newRow("control character") << status3("W1\nAW", "FN31") << FollowRefusal::Malformed;
    // The two bytes are valid UTF-8 for one letter, and the call is still refused because it has
    // to be ASCII.
    QTest::newRow("not ascii") << status3("W1\xc3\xa9", "FN31") << FollowRefusal::Malformed;
    QByteArray huge = kStatus;
    // Pads with zeros to exactly one byte above the maximum. The status at the front stays intact,
    // so the size alone must cause the refusal.
    huge.append(QByteArray(maximum_follow_datagram + 1 - huge.size(), '\0'));
    QTest::newRow("above one datagram") << huge << FollowRefusal::Oversize;
}

void TestFollowMessages::wsjtx_refuses()
{
    QFETCH(QByteArray, datagram);
    QFETCH(FollowRefusal, expected);
    const FollowRead read = read_wsjtx_message(datagram);
    QCOMPARE(read.refusal, expected);
    QVERIFY(!read.ok());
}

void TestFollowMessages::n1mm_reads_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<FollowMessage>("expected");
    // The root element decides the kind: contactinfo gives Logged, lookupinfo gives Lookup.
    QTest::newRow("contactinfo") << kContactInfo << message(FollowMessage::Logged, "", "W1AW", "FN31pr");
    QTest::newRow("lookupinfo") << kLookupInfo << message(FollowMessage::Lookup, "", "VK6ABC", "");
    // The explicit length 3 keeps the NUL in the array; without it the array would stop before the
    // NUL. The reader must accept it behind the closing tag.
    QTest::newRow("ending in a nul") << kLookupInfo + QByteArray("\r\n\0", 3)
                                     << message(FollowMessage::Lookup, "", "VK6ABC", "");
    QTest::newRow("no declaration, no grid") << QByteArray("<lookupinfo><call> G4ABC </call></lookupinfo>")
                                             << message(FollowMessage::Lookup, "", "G4ABC", "");
    // Names are matched without regard to case, for the root as well as for the fields.
    QTest::newRow("upper-case names") << QByteArray("<ContactInfo><Call>W1AW</Call><GridSquare>FN31</GridSquare></ContactInfo>")
                                      << message(FollowMessage::Logged, "", "W1AW", "FN31");
    // The first of two is the contact's; a deeper <call> is not.
    QTest::newRow("first call, not a nested one")
        << QByteArray("<contactinfo><x><call>K1ABC</call></x><call>W1AW</call><call>W2XX</call></contactinfo>")
        << message(FollowMessage::Logged, "", "W1AW", "");
    // The reference &#47; stands for a slash and is resolved before the call is stored.
    QTest::newRow("escaped text") << QByteArray("<lookupinfo><call>W1AW&#47;P</call></lookupinfo>")
                                  << message(FollowMessage::Lookup, "", "W1AW/P", "");
    // The other broadcasts of these loggers.
    QTest::newRow("radioinfo") << QByteArray("<RadioInfo><app>N1MM</app><Freq>1402500</Freq></RadioInfo>")
                               << message(FollowMessage::Other, "", "", "");
    QTest::newRow("spot") << QByteArray("<spot><dxcall>W1AW</dxcall></spot>") << message(FollowMessage::Other, "", "", "");
    // A call element is present, but the root is not one that is read, so the call stays empty.
    QTest::newRow("contactreplace") << QByteArray("<contactreplace><call>W1AW</call></contactreplace>")
                                    << message(FollowMessage::Other, "", "", "");
}

void TestFollowMessages::n1mm_reads()
{
    QFETCH(QByteArray, datagram);
    QFETCH(FollowMessage, expected);
    const FollowRead read = read_n1mm_broadcast(datagram);
    QCOMPARE(read.refusal, FollowRefusal::None);
    QCOMPARE(read.message.kind, expected.kind);
    // The id is left out of this comparison; the table expects none in any row.
    QCOMPARE(read.message.call, expected.call);
    QCOMPARE(read.message.grid, expected.grid);
}

void TestFollowMessages::n1mm_refuses_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<FollowRefusal>("expected");
    QTest::newRow("empty") << QByteArray() << FollowRefusal::Malformed;
    QTest::newRow("not xml") << QByteArray("W1AW FN31") << FollowRefusal::Malformed;
    QTest::newRow("cut short") << kContactInfo.left(kContactInfo.indexOf("<gridsquare>")) << FollowRefusal::Malformed;
    QTest::newRow("unclosed field") << QByteArray("<lookupinfo><call>W1AW</lookupinfo>") << FollowRefusal::Malformed;
    // The first root is complete by itself, yet what follows it makes the datagram invalid as a
    // whole.
    QTest::newRow("two roots") << QByteArray("<lookupinfo/><lookupinfo><call>W1AW</call></lookupinfo>")
                               << FollowRefusal::Malformed;
    // The entity would expand to a plausible call, so a reader that allowed declarations would
    // return W1AW here.
    QTest::newRow("declarations") << QByteArray("<!DOCTYPE a [<!ENTITY e \"W1AW\">]><lookupinfo><call>&e;</call></lookupinfo>")
                                  << FollowRefusal::Malformed;
    // The element c lies on level 4, counting the root as 1. Level 3 is still accepted, as the
    // nested call in the table above shows.
    QTest::newRow("too deep") << QByteArray("<contactinfo><a><b><c>1</c></b></a></contactinfo>") << FollowRefusal::Malformed;
    QTest::newRow("call too long") << QByteArray("<lookupinfo><call>" + QByteArray(33, 'W') + "</call></lookupinfo>")
                                   << FollowRefusal::Malformed;
    // A tab written as &#9; is legal XML, so the check has to be made on the text after references
    // are resolved.
    QTest::newRow("control character") << QByteArray("<lookupinfo><call>W1&#9;AW</call></lookupinfo>")
                                       << FollowRefusal::Malformed;
    QByteArray huge = kContactInfo;
    // Spaces between elements leave the XML well-formed, so only the size can refuse it.
    huge.insert(huge.indexOf("<app>"), QByteArray(maximum_follow_datagram, ' '));
    QTest::newRow("above one datagram") << huge << FollowRefusal::Oversize;
}

void TestFollowMessages::n1mm_refuses()
{
    QFETCH(QByteArray, datagram);
    QFETCH(FollowRefusal, expected);
    QCOMPARE(read_n1mm_broadcast(datagram).refusal, expected);
}

QTEST_GUILESS_MAIN(TestFollowMessages)
#include "tst_follow_messages.moc"
