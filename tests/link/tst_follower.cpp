// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/follower.h"
#include "support/follow_fixtures.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

using namespace quarbel;
using namespace quarbel::follow_fixtures;

Q_DECLARE_METATYPE(quarbel::FollowedStation)

namespace {

FollowEndpoint unicast(FollowEndpoint::Format format)
{
    FollowEndpoint e;
    e.format = format;
    e.port = 0;
    return e;
}

// Sends datagrams to one follower, and waits until it has read them: a
// datagram it refuses goes last, and its count rising says all before it
// were read (one socket reads in order).
class Sender {
public:
    Sender(Follower &follower, const QHostAddress &to = QHostAddress::LocalHost)
        : m_follower(follower), m_to(to), m_port(follower.port())
    {
    }
    void send(const QByteArray &datagram)
    {
        QVERIFY(m_socket.writeDatagram(datagram, m_to, m_port) == datagram.size());
    }
    // Sends these, of which `refusing` are to be refused, then waits until
    // they are read.
    void send_all(const QList<QByteArray> &datagrams, int refusing = 0)
    {
        const int refused = m_follower.refused();
        for (const QByteArray &d : datagrams)
            send(d);
        send("not a datagram of theirs");
        QTRY_COMPARE(m_follower.refused(), refused + refusing + 1);
    }
    QUdpSocket &socket() { return m_socket; }

private:
    Follower &m_follower;
    QHostAddress m_to;
    quint16 m_port;
    QUdpSocket m_socket;
};

QList<FollowedStation> stations(const QSignalSpy &spy)
{
    QList<FollowedStation> list;
    for (const QList<QVariant> &args : spy)
        list.append(args.at(0).value<FollowedStation>());
    return list;
}

bool loopback_multicast()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        if (i.flags() & QNetworkInterface::IsLoopBack)
            return (i.flags() & QNetworkInterface::CanMulticast) && (i.flags() & QNetworkInterface::IsUp);
    return false;
}

} // namespace

// The follower on real sockets: what it reports of the datagrams it gets,
// what it refuses, when it says the program went silent, and a group shared
// by two listeners.
class TestFollower : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wsjtx_stations();
    void n1mm_stations();
    void refusals();
    void silence();
    void problems_data();
    void problems();
    void port_in_use();
    void multicast_two_listeners();
};

void TestFollower::initTestCase() { qRegisterMetaType<FollowedStation>(); }

void TestFollower::wsjtx_stations()
{
    Follower follower(unicast(FollowEndpoint::Wsjtx));
    QVERIFY2(follower.listening(), qPrintable(follower.problem()));
    QVERIFY(follower.port() != 0);
    QVERIFY(follower.problem().isEmpty());
    QCOMPARE(follower.last_age_ms(), -1);
    QSignalSpy spy(&follower, &Follower::station);
    Sender sender(follower);

    // The DX call typed key by key, then its grid; each Status is repeated.
    sender.send_all({kHeartbeat, status3("", ""), status3("W", ""), status3("W", ""), status3("W1", ""),
                     status3("W1AW", ""), status3("W1AW", "FN31"), status3("W1AW", "FN31")});
    QCOMPARE(stations(spy), (QList<FollowedStation>{{"W", ""}, {"W1", ""}, {"W1AW", ""}, {"W1AW", "FN31"}}));
    QCOMPARE(follower.last(), (FollowedStation{"W1AW", "FN31"}));
    QVERIFY(follower.last_age_ms() >= 0);
    QCOMPARE(follower.sender(), QStringLiteral("JTDX"));

    // WSJT-X's own Status (the same station) and a logged contact; a cleared
    // DX call is no station and leaves the last one.
    spy.clear();
    sender.send_all({kStatus, kStatus, status3("", ""), kLogged, kHeartbeat, kLogged, status3("vk6abc", "")});
    QCOMPARE(stations(spy), (QList<FollowedStation>{{"VK6ABC", "OF78"}, {"VK6ABC", ""}}));
    QCOMPARE(follower.sender(), QStringLiteral("JTDX"));
    QVERIFY(!follower.silent());
}

void TestFollower::n1mm_stations()
{
    Follower follower(unicast(FollowEndpoint::N1mm));
    QVERIFY2(follower.listening(), qPrintable(follower.problem()));
    QSignalSpy spy(&follower, &Follower::station);
    Sender sender(follower);
    sender.send_all({n1mm_lookup("G4A", ""), n1mm_lookup("G4ABC", ""), n1mm_lookup("G4ABC", ""),
                     "<RadioInfo><Freq>1402500</Freq></RadioInfo>", kContactInfo, kContactInfo + QByteArray(1, '\0'),
                     n1mm_lookup("", "")});
    QCOMPARE(stations(spy), (QList<FollowedStation>{{"G4A", ""}, {"G4ABC", ""}, {"W1AW", "FN31pr"}}));
    QCOMPARE(follower.refused(), 1);  // the sender's own marker
    QVERIFY(follower.sender().isEmpty());
    QVERIFY(!follower.silent());
}

void TestFollower::refusals()
{
    Follower follower(unicast(FollowEndpoint::Wsjtx));
    QVERIFY2(follower.listening(), qPrintable(follower.problem()));
    QSignalSpy spy(&follower, &Follower::station);
    QSignalSpy counts(&follower, &Follower::refused_changed);
    Sender sender(follower);
    QByteArray largest(maximum_follow_datagram, 'x');
    sender.send_all({header(0x12345678, 2, 1), header(wsjtx_magic, 9, 1), kStatus.left(40), largest, QByteArray(),
                     kContactInfo}, 6);
    QCOMPARE(follower.refused(), 7);  // six and the marker
    QCOMPARE(counts.size(), 7);
    QCOMPARE(counts.last().at(0).toInt(), 7);
    QVERIFY(spy.isEmpty());
    QVERIFY(!follower.last());
    // Still reading after all that.
    sender.send_all({kStatus});
    QCOMPARE(stations(spy), (QList<FollowedStation>{{"W1AW", "FN31"}}));
}

void TestFollower::silence()
{
    Follower follower(unicast(FollowEndpoint::Wsjtx));
    QVERIFY2(follower.listening(), qPrintable(follower.problem()));
    QSignalSpy spy(&follower, &Follower::silence_changed);
    Sender sender(follower);
    sender.send_all({kHeartbeat});
    QVERIFY(!follower.silent());
    follower.set_silence_ms(20);
    QTRY_VERIFY(follower.silent());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    follower.set_silence_ms(Follower::silence_ms);
    sender.send_all({kHeartbeat});
    QVERIFY(!follower.silent());
    // Close says it at once.
    sender.send_all({kClose});
    QVERIFY(follower.silent());
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(spy.at(2).at(0).toBool(), true);

    // Loggers send no heartbeat: never silent.
    Follower logger(unicast(FollowEndpoint::N1mm));
    logger.set_silence_ms(1);
    Sender to_logger(logger);
    to_logger.send_all({kLookupInfo});
    QVERIFY(!logger.silent());
}

void TestFollower::problems_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not an address") << "" << "localhost" << "localhost:0: not an IPv4 address";
    QTest::newRow("not ours") << "" << "192.0.2.1" << "192.0.2.1:0: Cannot assign requested address";
    QTest::newRow("unicast group") << "10.0.0.1" << "lo" << "10.0.0.1:0: not an IPv4 multicast group";
    QTest::newRow("no group") << "group" << "lo" << "group:0: not an IPv4 multicast group";
    QTest::newRow("no interface") << "239.255.0.1" << "nope0" << "239.255.0.1:0: no interface nope0";
}

void TestFollower::problems()
{
    QFETCH(QString, group);
    QFETCH(QString, address);
    QFETCH(QString, problem);
    FollowEndpoint e = unicast(FollowEndpoint::Wsjtx);
    e.group = group;
    e.address = address;
    Follower follower(e);
    QVERIFY(!follower.listening());
    QCOMPARE(follower.port(), quint16(0));
    QCOMPARE(follower.problem(), problem);
}

void TestFollower::port_in_use()
{
    Follower first(unicast(FollowEndpoint::Wsjtx));
    QVERIFY2(first.listening(), qPrintable(first.problem()));
    FollowEndpoint same = unicast(FollowEndpoint::Wsjtx);
    same.port = first.port();
    Follower second(same);
    QVERIFY(!second.listening());
    QCOMPARE(second.problem(), QStringLiteral("127.0.0.1:%1: Address already in use").arg(first.port()));
}

// Two followers on one group, and a datagram to the group reaches both. The
// loopback interface of a plain machine has no multicast: the test runs
// itself again in a network namespace of its own where it has.
void TestFollower::multicast_two_listeners()
{
    if (!loopback_multicast()) {
        if (qEnvironmentVariableIsSet("QUARBEL_IN_NAMESPACE"))
            QFAIL("the namespace's loopback has no multicast");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARBEL_IN_NAMESPACE", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("unshare", {"-n", "sh", "-c",
                                "ip link set lo up && ip link set lo multicast on && exec \"$0\" multicast_two_listeners",
                                QCoreApplication::applicationFilePath()});
        if (!child.waitForStarted())
            QSKIP("unshare not found: multicast not tested");
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        if (output.contains("unshare failed") || output.contains("Operation not permitted"))
            QSKIP(qPrintable("no network namespace can be made here, multicast not tested: " + output.trimmed()));
        QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : TestFollower::multicast_two_listeners()"),
                 output.constData());
        return;
    }

    for (FollowEndpoint::Format format : {FollowEndpoint::Wsjtx, FollowEndpoint::N1mm}) {
        FollowEndpoint e;
        e.format = format;
        e.port = format == FollowEndpoint::Wsjtx ? FollowEndpoint::wsjtx_port : FollowEndpoint::n1mm_port;
        e.group = "239.255.0.1";
        e.address = "lo";
        Follower one(e);
        e.address = "127.0.0.1";  // the same interface by its address
        Follower two(e);
        QVERIFY2(one.listening(), qPrintable(one.problem()));
        QVERIFY2(two.listening(), qPrintable(two.problem()));
        QSignalSpy spy_one(&one, &Follower::station);
        QSignalSpy spy_two(&two, &Follower::station);

        QUdpSocket socket;
        QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
        socket.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
        const QByteArray datagram = format == FollowEndpoint::Wsjtx ? kStatus : kContactInfo;
        // To the port on a unicast address: not the group's, not taken.
        QCOMPARE(socket.writeDatagram(QByteArray("marker"), QHostAddress("127.0.0.1"), e.port), qint64(6));
        QCOMPARE(socket.writeDatagram(datagram, QHostAddress("239.255.0.1"), e.port), datagram.size());
        QCOMPARE(socket.writeDatagram(QByteArray("marker"), QHostAddress("239.255.0.1"), e.port), qint64(6));
        QTRY_COMPARE(one.refused(), 1);
        QTRY_COMPARE(two.refused(), 1);
        QCOMPARE(stations(spy_one), (QList<FollowedStation>{{"W1AW", format == FollowEndpoint::Wsjtx ? "FN31" : "FN31pr"}}));
        QCOMPARE(stations(spy_two), stations(spy_one));
    }
}

QTEST_GUILESS_MAIN(TestFollower)
#include "tst_follower.moc"
