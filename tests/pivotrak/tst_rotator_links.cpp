// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/hamlib_link.h"
#include "pivotrak/settings.h"
#include "pivotrak/target_gate.h"
#include "pivotrak/udp_link.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <optional>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarbel;

namespace {

// An unreadable or absent file gives "<missing>" instead of an empty array, so a failed comparison
// tells a file that is not there from one that is empty.
QByteArray file_bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// fills a table, and the slot without that ending then runs once for each row, fetching the
// columns by name with QFETCH. A check that fails returns from the function it stands in, so
// cleanup that must happen is placed before the checks or in a scope guard. Nothing is carried
// from one test to the next except the user's test configuration folder, which location() clears
// itself.
class TestRotatorLinks : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at separate test folders. It has to be on before location()
    // runs, because that test deletes the AppConfigLocation folder with all its content.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fit_data()
    {
        QTest::addColumn<int>("azimuth");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("sent");  // -999: refused
        QTest::newRow("inside 0..360") << 123 << 0.0 << 360.0 << 123.0;
        QTest::newRow("360 on a rotator that reaches it") << 360 << 0.0 << 360.0 << 360.0;
        QTest::newRow("360 on a rotator past it") << 360 << -180.0 << 450.0 << 360.0;
        // 360 lies past the stop at 359, so the same direction one full turn lower is used: 360 -
        // 360 = 0.
        QTest::newRow("360 on a rotator stopping at 359") << 360 << 0.0 << 359.0 << 0.0;
        // 270 is above 180, and one turn less, 270 - 360 = -90, lies within the range.
        QTest::newRow("270 on a -180..180 rotator") << 270 << -180.0 << 180.0 << -90.0;
        QTest::newRow("360 on a -180..180 rotator") << 360 << -180.0 << 180.0 << 0.0;
        // Both 180 and -180 are in range here. The azimuth as given is kept when it fits, so no
        // turn is subtracted.
        QTest::newRow("180 on a -180..180 rotator") << 180 << -180.0 << 180.0 << 180.0;
        // Neither 200 nor 200 - 360 = -160 lies in 0..180, so there is no value to send.
        QTest::newRow("outside a narrow range") << 200 << 0.0 << 180.0 << -999.0;
    }
    void fit()
    {
        QFETCH(int, azimuth);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, sent);
        const std::optional<double> got = fit_azimuth(azimuth, min, max);
        // The tables cannot hold "no value" in a double column, so -999 stands for it. It lies
        // below the ranges used here and cannot clash with a real position.
        if (sent == -999.0)
            QCOMPARE(got, std::nullopt);
        else
            QCOMPARE(got, std::optional<double>(sent));
    }

    // Of the values for one direction within the range, the one nearest the
    // position read last; of two equally near, the one further from a stop.
    void nearest_data()
    {
        QTest::addColumn<double>("direction");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("sent");  // -999: refused
        // 10 can be reached as 10 or 370. From 350 these are 340 and 20 degrees away, so the
        // rotator goes on into its overlap.
        QTest::newRow("0..450 from 350 to 10") << 10.0 << 0.0 << 450.0 << 350.0 << 370.0;
        QTest::newRow("0..450 from 20 to 10") << 10.0 << 0.0 << 450.0 << 20.0 << 10.0;
        QTest::newRow("0..450 from 400 to 350") << 350.0 << 0.0 << 450.0 << 400.0 << 350.0;
        // 10 and 370 are both 180 away from 190. 10 is 10 degrees from the stop at 0, while 370 is
        // 80 degrees from the stop at 450, so 370 wins.
        QTest::newRow("0..450 from 190 to 10, tie") << 10.0 << 0.0 << 450.0 << 190.0 << 370.0;
        // The tie goes the other way here: 90 and 450 are both 180 away from 270, but 450 is the
        // stop itself.
        QTest::newRow("0..450 from 270 to 90, tie") << 90.0 << 0.0 << 450.0 << 270.0 << 90.0;
        QTest::newRow("0..450 from 355 to 0") << 0.0 << 0.0 << 450.0 << 355.0 << 360.0;
        QTest::newRow("-180..540 from 500 to 10") << 10.0 << -180.0 << 540.0 << 500.0 << 370.0;
        // Distance counts before the stops: -180 is a stop, yet it is 10 degrees from -170, while
        // 180 is 350 away and 540 is 710 away.
        QTest::newRow("-180..540 from -170 to 180") << 180.0 << -180.0 << 540.0 << -170.0 << -180.0;
        QTest::newRow("-180..180 from 0 to 270") << 270.0 << -180.0 << 180.0 << 0.0 << -90.0;
        // The two ends of this range are the same direction. From -90 the lower end is 90 degrees
        // away and the upper end 270; the next row starts at 90 and gets the upper end.
        QTest::newRow("-180..180 from -90 to 180") << 180.0 << -180.0 << 180.0 << -90.0 << -180.0;
        QTest::newRow("-180..180 from 90 to 180") << 180.0 << -180.0 << 180.0 << 90.0 << 180.0;
        QTest::newRow("0..360 from 350 to 0") << 0.0 << 0.0 << 360.0 << 350.0 << 360.0;
        // 360 would be 10 degrees away but is past the stop at 359, so 0 is the one value left,
        // although it means turning back 350 degrees.
        QTest::newRow("0..359 from 350 to 360") << 360.0 << 0.0 << 359.0 << 350.0 << 0.0;
        QTest::newRow("outside a narrow range") << 200.0 << 0.0 << 180.0 << 90.0 << -999.0;
    }
    void nearest()
    {
        QFETCH(double, direction);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, current);
        QFETCH(double, sent);
        const std::optional<double> got = nearest_turn(direction, min, max, current);
        if (sent == -999.0)
            QCOMPARE(got, std::nullopt);
        else
            QCOMPARE(got, std::optional<double>(sent));
    }

    // The moments the gate hands targets on, settle time 500 ms, for a
    // script of "time value" (a value from the server) and "time hurry" (the
    // user's Enter or button).
    void gate_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("handed");  // "time value" each
        // 4 would be due at 500, but 45 replaces it at 200 and starts a new wait: 200 + 500 = 700.
        // The 4 is never handed on.
        QTest::newRow("each keystroke restarts the wait") << "0 4; 200 45" << "700 45";
        QTest::newRow("back and forth") << "0 299; 150 340; 300 299; 450 340" << "950 340";
        // Offering the value that is already waiting does not restart its wait, so a server
        // repeating itself cannot hold a turn back: it stays due at 0 + 500.
        QTest::newRow("a repeated value keeps its time") << "0 30; 300 30" << "500 30";
        QTest::newRow("values that hold go one by one") << "0 10; 600 20" << "500 10; 1100 20";
        QTest::newRow("hurried") << "0 45; 100 hurry" << "100 45";
        // A hurry with nothing waiting is not remembered: the 45 offered afterwards still waits
        // its full 500 ms.
        QTest::newRow("hurried with nothing waiting") << "0 hurry; 100 45" << "600 45";
        // A hurry skips the settling but not the spacing between turns. 10 was taken at 500, so 20
        // goes at 500 + 500 = 1000, earlier than its own 600 + 500 = 1100 but not at 650.
        QTest::newRow("hurried soon after a turn") << "0 10; 600 20; 650 hurry" << "500 10; 1000 20";
        // The hurry applies to the value waiting at that moment. 20 arrives at 150 and waits its
        // own time, until 650, which is also later than one settle time after the turn at 100.
        QTest::newRow("hurried, then a new value") << "0 10; 100 hurry; 150 20" << "100 10; 650 20";
    }
    void gate()
    {
        QFETCH(QString, script);
        QFETCH(QString, handed);
        TargetGate gate(500);
        QStringList got;
        qint64 now = 0;
        // Runs the clock to `until`, taking each value as soon as it is due.
        auto run_to = [&](qint64 until) {
            // A value due exactly at `until` is taken before the step at that time is applied, so
            // a new value arriving in the same millisecond does not replace it.
            while (gate.due_at() && *gate.due_at() <= until) {
                // The maximum keeps the clock from running backwards if the due time lies before
                // the present one.
                now = std::max(now, *gate.due_at());
                // One millisecond early the gate must refuse, and the refusal must leave the value
                // waiting for the next line to take. A failure here returns from the lambda alone;
                // the test is still marked as failed.
                QVERIFY(!gate.take(now - 1));
                got << QString("%1 %2").arg(now).arg(*gate.take(now));
            }
            now = until;
        };
        for (const QString &step : script.split("; ")) {
            const QStringList parts = step.split(' ');
            run_to(parts[0].toLongLong());
            if (parts[1] == "hurry")
                gate.hurry(now);
            else
                gate.offer(parts[1].toInt(), now);
        }
        // Far beyond the last due time of the scripts, so a value still waiting after the last
        // step is handed on too.
        run_to(100000);
        QCOMPARE(got.join("; "), handed);
        QCOMPARE(gate.waiting(), std::nullopt);
    }

    // The datagrams as a receiving rotator program reads them, byte for byte;
    // a target equal to the last one sent goes out once.
    void datagrams_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("rotor");
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("deadBand");
        // The second 123 is dropped as a repeat. 0 and 360 are both sent: they are the same
        // direction but different targets on a rotator with overlap.
        QTest::newRow("PstRotator")
            << int(UdpLink::Pst) << QString() << QList<int>{123, 123, 0, 360}
            << QList<QByteArray>{"<PST><AZIMUTH>123</AZIMUTH></PST>", "<PST><AZIMUTH>0</AZIMUTH></PST>",
                                 "<PST><AZIMUTH>360</AZIMUTH></PST>"} << 0 << 0;
        QTest::newRow("N1MM rotor")
            << int(UdpLink::N1mm) << QString("Tower") << QList<int>{45, 45, 7}
            << QList<QByteArray>{
                   "<N1MMRotor><rotor>Tower</rotor><goazi>45.0</goazi><offset>0.0</offset>"
                   "<bidirectional>0</bidirectional><freqband>0</freqband></N1MMRotor>",
                   "<N1MMRotor><rotor>Tower</rotor><goazi>7.0</goazi><offset>0.0</offset>"
                   "<bidirectional>0</bidirectional><freqband>0</freqband></N1MMRotor>"} << 0 << 0;
        // The name goes into an XML element, so its markup characters must arrive as entities, or
        // the receiver could not parse the datagram.
        QTest::newRow("N1MM rotor name with markup characters")
            << int(UdpLink::N1mm) << QString("A&B <2>") << QList<int>{300}
            << QList<QByteArray>{
                   "<N1MMRotor><rotor>A&amp;B &lt;2&gt;</rotor><goazi>300.0</goazi><offset>0.0</offset>"
                   "<bidirectional>0</bidirectional><freqband>0</freqband></N1MMRotor>"} << 0 << 0;
        // The rotator program is sent the rotator's own value; targets
        // within the dead band of the last one sent are not sent.
        QTest::newRow("PstRotator, offset 10, dead band 2")
            << int(UdpLink::Pst) << QString() << QList<int>{5, 6, 7, 100, 360}
            << QList<QByteArray>{"<PST><AZIMUTH>355</AZIMUTH></PST>", "<PST><AZIMUTH>357</AZIMUTH></PST>",
                                 "<PST><AZIMUTH>90</AZIMUTH></PST>", "<PST><AZIMUTH>350</AZIMUTH></PST>"}
            << 10 << 2;
    }
    void datagrams()
    {
        QFETCH(int, format);
        QFETCH(QString, rotor);
        QFETCH(QList<int>, targets);
        QFETCH(QList<QByteArray>, expected);
        QFETCH(int, offset);
        QFETCH(int, deadBand);
        QUdpSocket receiver;
        // Port 0 lets the system choose a free port, which the link is then given, so the test
        // does not collide with a rotator program running on the same machine.
        QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
        UdpLink link(UdpLink::Format(format), "127.0.0.1", receiver.localPort(), rotor);
        // A numeric address needs no name lookup, so the link is ready as soon as it is
        // constructed. The loop below sets its targets without waiting and relies on this.
        QCOMPARE(link.status().state, LinkStatus::Sending);
        // The offset is subtracted from each target and the result brought back into the circle.
        // With offset 10 and dead band 2, target 5 becomes 355. Target 6 becomes 356, 1 degree
        // from the last one sent, and is skipped. Target 7 becomes 357, and a difference equal to
        // the dead band is sent.
        link.set_turning(offset, deadBand);
        for (int t : targets)
            link.set_target(t);
        QList<QByteArray> got;
        // One wait can cover several datagrams, so the inner loop empties the socket each time. It
        // also picks up surplus ones that have already arrived, which then makes the comparison
        // fail.
        while (got.size() < expected.size() && receiver.waitForReadyRead(2000))
            while (receiver.hasPendingDatagrams())
                got.append(receiver.receiveDatagram().data());
        QCOMPARE(got, expected);
        // Nothing after the last expected one, even later.
        QVERIFY(!receiver.waitForReadyRead(100));
    }

    // A name that no resolver knows is said, and nothing is sent.
    void unknownHost()
    {
        // The top-level domain "invalid" is reserved and never resolves, so the lookup fails on
        // any network.
        UdpLink link(UdpLink::Pst, "no-such-host.invalid", 12000);
        link.set_target(10);
        // The target is set while the lookup may still be running, and its failure arrives through
        // the event loop, which this macro keeps going. The long limit allows for slow resolvers.
        QTRY_COMPARE_WITH_TIMEOUT(link.status().state, LinkStatus::Error, 10000);
        QVERIFY2(link.status().error.startsWith("Unknown host \"no-such-host.invalid\""),
                 qPrintable(link.status().error));
        QCOMPARE(link.sent_target(), std::nullopt);
    }

    // A port with no program behind it is said after the first send.
    void nobodyListening()
    {
        // Binding and closing a socket yields a port number that was free a moment ago, so a
        // datagram sent there is refused by the host.
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        const quint16 port = probe.localPort();
        probe.close();
        UdpLink link(UdpLink::Pst, "127.0.0.1", port);
        link.set_target(10);
        // The host's refusal comes back after the first send has returned, so it may show up at a
        // later use of the socket. The second target differs from the first so that it is not
        // dropped as a repeat.
        link.set_target(11);
        QTRY_COMPARE(link.status().state, LinkStatus::Error);
        QCOMPARE(link.status().error,
                 QString("No rotator program receives at 127.0.0.1:%1 (the host refused the datagram).").arg(port));
        // Not taken as sent: the same target goes out again next time.
        QCOMPARE(link.sent_target(), std::nullopt);
    }

    // A serial device that cannot be used is said before Hamlib is asked.
    void serialDevice_data()
    {
        QTest::addColumn<QString>("device");  // "pty": a pseudo-terminal made here
        QTest::addColumn<QByteArray>("lock"); // content of its lock file, none when empty
        QTest::addColumn<QString>("expected"); // %1: the device, %2: this process
        QTest::newRow("none given") << "" << QByteArray() << "No serial device is set for the rotator.";
        QTest::newRow("missing") << "/dev/ttyNOPE" << QByteArray()
                                 << "The serial device %1 does not exist.";
        // An empty result means that the device can be used.
        QTest::newRow("free") << "pty" << QByteArray() << "";
        // The lock names the test's own process, which is certain to be alive while the check
        // runs.
        QTest::newRow("locked by a live process") << "pty" << QByteArray("%2\n")
                                                  << "The serial device %1 is busy: process %2 uses it.";
        // The number is far above the highest process number Linux gives out, so no such process
        // exists. The leading spaces must not stop the number from being read.
        QTest::newRow("stale lock of a dead process") << "pty" << QByteArray("  2147483646\n") << "";
        // Without a process number there is nobody to ask after, so the lock does not block the
        // device.
        QTest::newRow("lock without a number") << "pty" << QByteArray("garbage") << "";
        // A folder exists, so it gets past the check for a missing device and fails at opening;
        // the system's own reason ends the message.
        QTest::newRow("a folder") << "/" << QByteArray()
                                  << "The serial device %1 cannot be opened: Is a directory.";
    }
    void serialDevice()
    {
        QFETCH(QString, device);
        QFETCH(QByteArray, lock);
        QFETCH(QString, expected);
        int master = -1;
        // The master side has to stay open for as long as the device is tested, since the
        // pseudo-terminal goes away with it. The guard closes it even when a check returns early.
        auto close_master = qScopeGuard([&] {
            if (master >= 0)
                ::close(master);
        });
        if (device == "pty") {
            // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
            // process.
            master = ::posix_openpt(O_RDWR | O_NOCTTY);
            QVERIFY(master >= 0);
            // The other side cannot be opened until its access rights are granted and it is
            // unlocked, in this order.
            QCOMPARE(::grantpt(master), 0);
            QCOMPARE(::unlockpt(master), 0);
            device = QString::fromLocal8Bit(::ptsname(master));
            QVERIFY(QFile::exists(device));
        }
        // The test brings its own lock folder, so locks of real programs on the machine have no
        // influence.
        QTemporaryDir locks;
        QVERIFY(locks.isValid());
        const QByteArray pid = QByteArray::number(qint64(::getpid()));
        if (!lock.isEmpty()) {
            // The lock file is named after the last part of the device path: for /dev/pts/5 it is
            // LCK..5.
            QFile f(locks.filePath("LCK.." + QFileInfo(device).fileName()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(lock.replace("%2", pid));
        }
        // The arguments are matched to the markers the row really contains, because QString::arg
        // warns about an argument that has no marker.
        QCOMPARE(serial_device_problem(device, {locks.path()}),
                 expected.contains("%2") ? expected.arg(device, QString::fromLatin1(pid))
                 : expected.contains("%1") ? expected.arg(device) : expected);
    }

    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Pivotrak.ini");
        PivotrakSettings s;
        s.server = "Quarbel";
        s.link = PivotrakSettings::N1mm;
        s.hamlib = {603, "/dev/ttyUSB1", 4800};
        s.n1mm_rotor = "Tower\r\nLINK=PST";  // a line end cannot make a key of its own
        s.n1mm_port = 12041;
        s.settle_ms = 1500;
        s.offset = 350;
        s.dead_band = 5;
        QString error;
        QVERIFY2(save_settings(path, s, &error), qPrintable(error));
        // The whole file is compared, which fixes the order of the keys and shows that settings
        // left alone, such as PST_PORT, are written out with their defaults.
        QCOMPARE(file_bytes(path), QByteArray("SERVER=Quarbel\nLINK=N1MM\nHAMLIB_MODEL=603\n"
                                              "HAMLIB_PORT=/dev/ttyUSB1\nHAMLIB_SPEED=4800\n"
                                              "PST_HOST=127.0.0.1\nPST_PORT=12000\nN1MM_HOST=127.0.0.1\n"
                                              "N1MM_PORT=12041\nN1MM_ROTOR=TowerLINK=PST\n"
                                              "TURN_SETTLE_MS=1500\nANTENNA_OFFSET=350\nDEAD_BAND=5\n"
                                              "N1MM_LISTEN=0\nN1MM_LISTEN_ADDRESS=127.0.0.1\n"
                                              "N1MM_LISTEN_PORT=12040\nN1MM_STATUS_PORT=13010\n"
                                              "PST_LISTEN=0\nPST_LISTEN_ADDRESS=127.0.0.1\n"
                                              "PST_LISTEN_PORT=12000\nPST_REPLY_PORT=12001\n"));
        // The save goes through a temporary file beside the settings, and that file must be gone
        // afterwards.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Pivotrak.ini"});
        PivotrakSettings back = load_settings(path);
        // The line end was dropped on saving, so the name read back differs from the one set. It
        // still contains "=", so a line must be split at its first "=" for the name to survive.
        s.n1mm_rotor = "TowerLINK=PST";
        QCOMPARE(back, s);

        // A missing file and bad values give the defaults.
        QCOMPARE(load_settings(dir.filePath("none.ini")), PivotrakSettings{});
        // A value that is no number, is a fraction or lies outside its limits is ignored and the
        // default stays: 70000 is above the highest port 65535, and an offset of 360 is already
        // too large.
        QCOMPARE(read_settings_lines({"LINK=SMOKE", "PST_PORT=70000", "HAMLIB_MODEL=x", "TURN_SETTLE_MS=50",
                                      "TURN_SETTLE_MS=10001", "ANTENNA_OFFSET=360", "ANTENNA_OFFSET=-10",
                                      "DEAD_BAND=46", "DEAD_BAND=1.5"}),
                 PivotrakSettings{});
        // The comparisons with PivotrakSettings{} would hold whatever the defaults were, so the
        // numbers themselves are pinned here.
        const PivotrakSettings defaults;
        QCOMPARE(defaults.settle_ms, 500);
        QCOMPARE(defaults.offset, 0);
        QCOMPARE(defaults.dead_band, 2);
        // A file written before the turning settings existed keeps its values.
        const PivotrakSettings older = read_settings_lines({"SERVER=Quarbel", "LINK=PST", "PST_PORT=12001"});
        QCOMPARE(older.pst_port, 12001);
        QCOMPARE(older.link, PivotrakSettings::Pst);
        QCOMPARE(older.settle_ms, 500);
        QCOMPARE(older.dead_band, 2);
    }

    // A save that cannot be written keeps the old file and says why.
    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Pivotrak.ini");
        PivotrakSettings s;
        s.server = "Old";
        QVERIFY(save_settings(path, s));
        // The temporary file's name taken by a folder: nothing can be written.
        QVERIFY(QDir(dir.path()).mkdir("Pivotrak.ini.tmp"));
        s.server = "New";
        QString error;
        QVERIFY(!save_settings(path, s, &error));
        QCOMPARE(error, QString("Can't save the settings to %1: the temporary file cannot be created (Is a directory).")
                            .arg(path));
        // The old content is still complete because the settings file itself is not touched until
        // the temporary file has been written.
        QCOMPARE(load_settings(path).server, QString("Old"));
    }

    // Whatever is found at the temporary file's name (planted there, or left
    // by a save that was killed) is neither written through nor reused: the
    // settings file becomes a regular file with the new content, and the file
    // a link leads to keeps its content and its mode.
    void plantedAtTemporaryPath_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("symbolic link to a file") << "symlink";
        QTest::newRow("symbolic link to nothing") << "dangling";
        QTest::newRow("hard link to a file") << "hardlink";
        QTest::newRow("write-protected file") << "protected";
    }
    void plantedAtTemporaryPath()
    {
        QFETCH(QString, planted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Pivotrak.ini");
        const QByteArray temporary = QFile::encodeName(path + ".tmp");
        const QByteArray victim = QFile::encodeName(dir.filePath("victim.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The count covers both lines with their line ends: 8 + 9 = 17 bytes.
            QCOMPARE(f.write("SERVER=\nLINK=PST\n"), 17);
        }
        if (planted != "dangling") {
            QFile f(QString::fromLocal8Bit(victim));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("PRECIOUS\n"), 9);
            f.close();
            // Read-only for its owner: this gives the last row its write-protected file, and gives
            // the link rows an unusual mode whose change would be noticed below.
            QCOMPARE(::chmod(victim.constData(), 0400), 0);
        }
        // The link's target is relative and is resolved from the folder the link is in, so it
        // leads to the victim. In the dangling case that file was never made.
        if (planted == "symlink" || planted == "dangling")
            QCOMPARE(::symlink("victim.txt", temporary.constData()), 0);
        else if (planted == "hardlink")
            QCOMPARE(::link(victim.constData(), temporary.constData()), 0);
        else
            QCOMPARE(::rename(victim.constData(), temporary.constData()), 0);

        PivotrakSettings s;
        s.server = "Quarbel";
        s.link = PivotrakSettings::Pst;
        QString error;
        QVERIFY2(save_settings(path, s, &error), qPrintable(error));

        struct stat info;
        // lstat looks at the name itself and does not follow links. With stat, a planted link
        // moved over the settings file would pass for a regular file.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY2(S_ISREG(info.st_mode), "the settings file is no longer a regular file");
        QCOMPARE(file_bytes(path), (settings_lines(s).join(u'\n') + u'\n').toUtf8());
        QVERIFY(::lstat(temporary.constData(), &info) != 0);
        // Writing through the dangling link would have created the victim, so its absence is the
        // proof. In the "protected" case the victim was itself renamed to the temporary name, so
        // there is nothing left to compare.
        if (planted == "dangling") {
            QVERIFY2(::lstat(victim.constData(), &info) != 0, "a file was made where the link led");
        } else if (planted != "protected") {
            // A hard link shares content and mode with the victim, so truncating, writing or
            // changing the mode at the temporary name would show up here.
            QCOMPARE(file_bytes(QString::fromLocal8Bit(victim)), QByteArray("PRECIOUS\n"));
            QCOMPARE(::stat(victim.constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777, 0400u);
        }
    }

    void location_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("writable program folder") << "writable";
        QTest::newRow("program folder gone") << "missing";
        if (::geteuid() != 0) {  // root writes anywhere
            QTest::newRow("read-only program folder") << "read-only";
            QTest::newRow("read-only program folder with settings") << "read-only with settings";
        }
    }
    void location()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath("bin");
        const QString beside = QDir(program).filePath("Pivotrak.ini");
        const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QVERIFY(!user.isEmpty());
        // Settings left by an earlier run that was cut short could change which file is chosen, so
        // the folder is cleared before the test as well as after it.
        QDir(user).removeRecursively();
        if (kind != "missing")
            QVERIFY(QDir(dir.path()).mkdir("bin"));
        // The file has to be made before the folder loses its write permission. It stays empty, as
        // its existence alone decides where settings are read from.
        if (kind == "read-only with settings") {
            QFile f(beside);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The execute right on a folder allows files in it to be reached. Without it the settings
        // file inside could not be found in the last case.
        if (kind.startsWith("read-only"))
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
        const SettingsLocation where = settings_location(program);
        // Write permission comes back before the checks, since one that fails returns at once and
        // the temporary folder could then not be emptied. When the program folder is missing this
        // call fails, and its result is ignored.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (kind == "writable") {
            QCOMPARE(where.path, beside);
            QCOMPARE(where.read_path, beside);
        } else {
            QCOMPARE(where.path, QDir(user).filePath("Pivotrak.ini"));
            // Reading and writing can use different places: existing settings beside the program
            // are still read, while saves go to the user's folder.
            QCOMPARE(where.read_path, kind == "read-only with settings" ? beside : where.path);
            // The user's folder was removed above, so this also shows that a first save works when
            // the folder did not exist beforehand.
            QVERIFY(save_settings(where.path, PivotrakSettings{}));
        }
        QDir(user).removeRecursively();
    }
};

// Creates a QCoreApplication, which the sockets and timed waits need for their events, without
// requiring a display. The moc output is included below because the Q_OBJECT class is defined in a
// source file rather than a header.
QTEST_GUILESS_MAIN(TestRotatorLinks)
#include "tst_rotator_links.moc"
