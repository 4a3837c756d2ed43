// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_qrb.h"
#include "support/follow_fixtures.h"

#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

#include <cmath>
#include <csignal>
#include <limits>

using namespace quarbel::follow_fixtures;

namespace {

// qrb --follow running on a port the system chose, fed datagrams.
class Follow {
public:
    // Port 0 goes after the caller's arguments, so the system picks a free port and runs side by
    // side do not collide. start() returns at once; started() has to succeed before send() has a
    // port to write to.
    explicit Follow(const QStringList &args)
    {
        m_process.start(QStringLiteral(QRB_PATH), args + QStringList{"--port", "0"});
    }
    ~Follow()
    {
        // A run that failed to start or has already ended has nothing to stop. Otherwise
        // terminate() asks with SIGTERM and waits up to five seconds, after which QProcess's own
        // destructor kills what is left.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    // Waits for the line that names the port; false when none comes.
    bool started()
    {
        // Without the multiline option "^" matches only at the very start of the text, so this
        // must be the first line the program writes. The line end is part of the match: a read
        // that stops inside the port number is not taken for a shorter port.
        static const QRegularExpression where(QStringLiteral("^qrb: following \\S+ on 127\\.0\\.0\\.1:(\\d+)\\n"));
        return QTest::qWaitFor([&] {
            // Added to m_err rather than kept here, so that err() still returns this first line
            // and anything read along with it.
            m_err += m_process.readAllStandardError();
            const QRegularExpressionMatch m = where.match(QString::fromUtf8(m_err));
            if (m.hasMatch())
                m_port = quint16(m.captured(1).toUInt());
            // A program that has ended will name no port, so the wait stops then too instead of
            // running its ten seconds. The test after the wait tells the two endings apart.
            return m_port != 0 || m_process.state() == QProcess::NotRunning;
        }, 10000) && m_port != 0;
    }
    void send(const QByteArray &datagram)
    {
        // A failure here is recorded and leaves send() only; the caller's loop goes on with the
        // next datagram. writeDatagram gives -1 on an error, which cannot equal a size.
        QCOMPARE(m_socket.writeDatagram(datagram, QHostAddress::LocalHost, m_port), datagram.size());
    }
    // Standard output once `lines` lines have come, or what came within ten
    // seconds: the caller's comparison then says what is missing.
    QByteArray out(int lines)
    {
        (void)QTest::qWaitFor([&] {
            // Line ends are counted in all that has come so far, so half a line does not end the
            // wait. Lines beyond the number asked for stay in the result and make the comparison
            // fail.
            m_out += m_process.readAllStandardOutput();
            return m_out.count('\n') >= lines;
        }, 10000);
        return m_out;
    }
    QByteArray err()
    {
        // Takes what has arrived and does not wait for more; a caller has to know by other means
        // that the text it looks for was written.
        m_err += m_process.readAllStandardError();
        return m_err;
    }

private:
    QProcess m_process;
    QUdpSocket m_socket;
    // 0 stands for "not known yet": a bound socket never has that port.
    quint16 m_port = 0;
    QByteArray m_out, m_err;
};

// Sent twice by the "n1mm" row, which expects one line for it, and once by "n1mm json", which
// expects the same beam with all its digits.
const QByteArray kVk6 = n1mm_lookup("VK6ABC", "");

// The lines as expected. Their --json numbers carry every digit of a double,
// the last of which are the rounding of the long double computation: the
// expected ones are those of the x87 extended type, matched exactly there.
// With another layout the text around the numbers is the same and each
// number within 1e-13 of the expected one relatively (the beam is good to
// about 1e-11 of its unit).
void compare_lines(const QByteArray &actual, const QByteArray &expected)
{
    // A significand of 64 bits marks the x87 extended type; there the bytes must agree and the
    // tolerance below is not used.
    if (std::numeric_limits<long double>::digits == 64) {
        QCOMPARE(actual, expected);
        return;
    }
    // A decimal point with digits on both sides is needed, so the digits of VK6, FN31 or JN18EU
    // remain text and are compared exactly.
    static const QRegularExpression number(QStringLiteral("-?[0-9]+\\.[0-9]+(e[-+]?[0-9]+)?"));
    auto numbers = [](const QString &text) {
        QList<double> found;
        for (const QRegularExpressionMatch &m : number.globalMatch(text))
            found.append(m.captured().toDouble());
        return found;
    };
    const QString a = QString::fromUtf8(actual), e = QString::fromUtf8(expected);
    // replace() changes the string it is called on, so copies are taken: a and e are still needed
    // for their numbers. "W1AW FN31: 292.1 5715.4 km" becomes "W1AW FN31: # # km".
    QCOMPARE(QString(a).replace(number, QStringLiteral("#")), QString(e).replace(number, QStringLiteral("#")));
    const QList<double> got = numbers(a), want = numbers(e);
    // Keeps the index below within both lists.
    QCOMPARE(got.size(), want.size());
    // The tolerance grows with the expected value: for 14265.714650375017 km it is about 1.4e-9
    // km, and an expected 0 would have to be met exactly. Seventeen digits in the message tell
    // apart any two doubles.
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(std::fabs(got[i] - want[i]) <= 1e-13 * std::fabs(want[i]),
                 qPrintable(QStringLiteral("%1, expected %2").arg(got[i], 0, 'g', 17).arg(want[i], 0, 'g', 17)));
}

} // namespace

// qrb --follow as a script runs it: the lines of the stations WSJT-X and a
// contest logger send, repeats left out, and the wrong command lines.
class TestQrbFollow : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void bad_command_lines_data();
    void bad_command_lines();
};

// Each row gives the options, the datagrams in the order sent, and the whole of both outputs.
// lines() fetches the columns by these names and types, so the two must change together.
void TestQrbFollow::lines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("expected_err");
    // The last datagram of each row gives the last line, so that all before
    // it have been read when it is there.
    QTest::newRow("wsjtx") << QStringList{"--follow", "wsjtx", "--from", "JN18EU"}
                           << QList<QByteArray>{kHeartbeat, kStatus, kStatus, "junk", status3("W1AW", "FN31"),
                                                status3("VK6ABC", ""), kLogged}
                           << QByteArray("W1AW FN31: 292.1 5715.4 km\n"
                                         "VK6ABC VK Australia (VK6, Perth): 96.9 14265.7 km\n"
                                         "VK6ABC OF78: 97.0 14172.0 km\n")
                           << QByteArray("qrb: a datagram refused: not one of WSJT-X's, damaged or too large (1 so far)\n");
    // The program's name in capitals is taken too, and LAT,LON serves as well as a locator. The
    // long way points opposite to the short one: 292 less 180 is 112.
    QTest::newRow("wsjtx long miles") << QStringList{"--long", "--miles", "--follow", "WSJTX", "--from", "48.85,2.35"}
                                      << QList<QByteArray>{kStatus}
                                      << QByteArray("W1AW FN31: 112.0 21310.9 mi\n") << QByteArray();
    // Six datagrams give three lines: the maritime mobile station only a message on standard
    // error, the second VK6ABC nothing, and the RadioInfo nothing on either output.
    QTest::newRow("n1mm") << QStringList{"--follow", "n1mm", "--from", "JN18EU"}
                          << QList<QByteArray>{n1mm_lookup("W1AW/MM", ""), kVk6, kVk6,
                                               "<RadioInfo><Freq>1402500</Freq></RadioInfo>",
                                               n1mm_lookup("G4ABC", "IO91"), kContactInfo}
                          << QByteArray("VK6ABC VK Australia (VK6, Perth): 96.9 14265.7 km\n"
                                        "G4ABC IO91: 322.0 379.6 km\n"
                                        "W1AW FN31PR: 292.1 5680.9 km\n")
                          << QByteArray("qrb: W1AW/MM: maritime mobile, in no entity\n");
    // One object a line, so counting line ends works here too. A call without a grid carries the
    // country fields and a null grid; one with a grid carries no country fields. 96.86202132627812
    // and 14265.714650375017 are the 96.9 and 14265.7 of the row above.
    QTest::newRow("n1mm json") << QStringList{"--json", "--follow", "n1mm", "--from", "JN18EU"}
                               << QList<QByteArray>{kVk6, n1mm_lookup("G4ABC", "IO91")}
                               << QByteArray(
                                      "{\"area\":\"VK6\",\"area_place\":\"Perth\",\"call\":\"VK6ABC\","
                                      "\"country_file\":\"/usr/share/hamradio-files/cty.dat\",\"entity\":\"Australia\","
                                      "\"grid\":null,\"prefix\":\"VK\",\"source\":\"n1mm\","
                                      "\"azimuth_deg\":96.86202132627812,\"distance_km\":14265.714650375017,"
                                      "\"distance\":14265.714650375017,\"unit\":\"km\",\"path\":\"short\","
                                      "\"from_locator\":\"JN18EU\",\"to_locator\":\"OF78WB\"}\n"
                                      "{\"call\":\"G4ABC\",\"grid\":\"IO91\",\"source\":\"n1mm\","
                                      "\"azimuth_deg\":322.0402092450969,\"distance_km\":379.5509434861636,"
                                      "\"distance\":379.5509434861636,\"unit\":\"km\",\"path\":\"short\","
                                      "\"from_locator\":\"JN18EU\",\"to_locator\":\"IO91\"}\n")
                               << QByteArray();
}

// Starts the program, waits for its port, sends the datagrams in order and compares standard
// output first. Once the last line is there, standard error can be read without a wait of its own.
void TestQrbFollow::lines()
{
    QFETCH(QStringList, args);
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, expected_err);
    // The system's country file, whatever the user's own.
    Follow follow(args + QStringList{"--cty", "/usr/share/hamradio-files/cty.dat"});
    QVERIFY2(follow.started(), follow.err().constData());
    for (const QByteArray &d : datagrams)
        follow.send(d);
    compare_lines(follow.out(expected.count('\n')), expected);
    // QCOMPARE inside compare_lines() returns from that function only, so the failure has to be
    // looked for here.
    if (QTest::currentTestFailed())
        return;
    const QByteArray err = follow.err();
    // Leaves out the first line, "qrb: following ...", whose port differs from run to run;
    // started() has seen its line end.
    QCOMPARE(err.mid(err.indexOf('\n') + 1), expected_err);
}

void TestQrbFollow::bad_command_lines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("err");
    // Follows the messages about how options go together or which are missing; a bad value after
    // --from or --port is explained without it.
    const QByteArray usage = " (usage: qrb [--long] [--miles] [--json] [--cty FILE] --follow wsjtx|n1mm [--port N]"
                             " [--group ADDR [--interface NAME]] --from LOCATOR)\n";
    QTest::newRow("other program") << QStringList{"--follow", "jtalert", "--from", "JN18"}
                                   << "qrb: --follow \"jtalert\": wsjtx or n1mm" + usage;
    QTest::newRow("no from") << QStringList{"--follow", "wsjtx"} << "qrb: missing --from" + usage;
    QTest::newRow("bad from") << QStringList{"--follow", "wsjtx", "--from", "JN1"}
                              << QByteArray("qrb: --from \"JN1\" is neither a locator of 4, 6 or 8 characters (like "
                                            "JN18, JN18EU, JN18EU75) nor LAT,LON\n");
    // One above the largest port, so the first number to be refused.
    QTest::newRow("port") << QStringList{"--follow", "wsjtx", "--port", "65536", "--from", "JN18"}
                          << QByteArray("qrb: --port \"65536\": not a port (0 to 65535; 0: one the system chooses)\n");
    QTest::newRow("interface alone") << QStringList{"--follow", "n1mm", "--interface", "lo", "--from", "JN18"}
                                     << "qrb: --interface goes with --group" + usage;
    QTest::newRow("operand") << QStringList{"--follow", "n1mm", "--from", "JN18", "FN31"}
                             << QByteArray("qrb: unexpected argument \"FN31\" after --follow\n");
    QTest::newRow("not a group") << QStringList{"--follow", "wsjtx", "--group", "10.1.1.1", "--from", "JN18"}
                                 << QByteArray("qrb: cannot listen on 10.1.1.1:2237: not an IPv4 multicast group\n");
}

void TestQrbFollow::bad_command_lines()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, err);
    const QrbRun run = run_qrb(args);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QByteArray());
    // A command line that is wrong in itself ends with 2; one that was understood but could not be
    // listened on ends with 1. The row's message decides which is expected, so no column is needed
    // for it.
    QCOMPARE(run.exitCode, err.contains("cannot listen") ? 1 : 2);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestQrbFollow)
#include "tst_qrb_follow.moc"
