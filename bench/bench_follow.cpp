// SPDX-License-Identifier: GPL-3.0-or-later
// A new DX station from WSJT-X, with 200 clients advised on the azimuth,
// beside the same change typed, measured offscreen in one run:
//   datagram    a Status naming another station, sent to the port the window
//               follows, until the server has queued the azimuth for every
//               client (published), and until all 200 have read it (delivered)
//   keystroke   the sixth character of a locator typed into the focused DX
//               locator field, until the same two points
// Both go the same way from the DX panel on; the difference is the datagram's
// reading. Every client must receive every azimuth; the run stops with a
// message if one does not.
// Then, with Pivotrak (built with Hamlib) following the same server and
// turning Hamlib's own dummy rotator (rotctld -m 1 -vvvv) at its shortest
// settle time, the same two ways again, each until rotctld logs the turn its
// P command makes; less the settle time, that is what the way adds.
// Prints medians and whether the goals are met; nothing is checked.

#include "bench_support.h"
#include "support/recording_platform.h"
#include "link/follower.h"
#include "link/link_server.h"
#include "shell/follow_control.h"
#include "beam/beam_panel.h"
#include "shell/main_window.h"
#ifdef QUARBEL_BENCH_ROTATOR
#include "pivotrak/main_window.h"
#include <QLabel>
#endif

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace quarbel;

namespace {

constexpr int kClients = 200;
constexpr int kChanges = 400;
constexpr int kTurns = 60;

// A WSJT-X Status (schema 2) with this DX call and grid.
QByteArray status(const QByteArray &call, const QByteArray &grid)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_2);
    out << wsjtx_magic << quint32(2) << quint32(1) << QByteArray("WSJT-X") << quint64(14074000) << QByteArray("FT8")
        << call << QByteArray("-10") << QByteArray("FT8") << false << false << false << quint32(1500) << quint32(1500)
        << QByteArray("DL1ABC") << QByteArray("JN18") << grid;
    return bytes;
}

void wait_for_all(std::vector<LinkClient> &clients, const QByteArray &expected)
{
    for (LinkClient &c : clients) {
        while (c.lines() < 1) {
            QCoreApplication::processEvents();
            c.read();
        }
    }
    for (LinkClient &c : clients) {
        if (c.input != expected)
            qFatal("a client received %s, not %s", c.input.constData(), expected.constData());
        c.input.clear();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir, runtime;
    // Where Pivotrak finds the window's server.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));

    {
        QFile f(dir.filePath(QStringLiteral("Quarbel.ini")));
        f.open(QIODevice::WriteOnly);
        // A port free a moment ago, not WSJT-X's own, which a real one may hold.
        f.write("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\nFOLLOW=WSJTX\r\nFOLLOW_WSJTX_PORT="
                + QByteArray::number(free_local_port(SOCK_DGRAM)) + "\r\n");
    }
    RecordingPlatform platform;
    platform.directory = dir.path();
    LinkServer link({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}}, runtime.path());
    if (!link.start().listening())
        qFatal("the server did not start");
    TForm1 window(platform, dir.path(), &link);
    window.TimerSeconde->stop();
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window did not become active");
    Follower *follower = window.follow_control()->follower();
    if (!follower || !follower->listening())
        qFatal("the window does not follow WSJT-X: %s", follower ? qPrintable(follower->problem()) : "off");

    std::vector<LinkClient> clients(kClients);
    if (!connect_clients(clients, runtime.path() + QStringLiteral("/dde/Quarbel")))
        qFatal("a client could not connect");

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(follower->port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Two stations in turn, each a change: FN31 (292) and PM95 (34).
    const QByteArray datagrams[2] = {status("W1AW", "FN31"), status("JA1ABC", "PM95")};
    const QByteArray azimuths[2] = {"DATA Azimuth 292\r\n", "DATA Azimuth 34\r\n"};
    std::vector<double> by_datagram, by_key, published_datagram, published_key;
    // The window's own connection to the server comes first: at this one the
    // azimuth is queued for every client.
    QElapsedTimer timer;
    std::vector<double> *published = nullptr;
    QObject::connect(window.beam_panel(), &BeamPanel::azimuth_published, &app, [&] {
        if (published)
            published->push_back(timer.nsecsElapsed() / 1e6);
    });
    published = &published_datagram;
    for (int i = 0; i < kChanges; ++i) {
        const QByteArray &d = datagrams[i % 2];
        timer.start();
        if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) != d.size())
            qFatal("the datagram was not sent");
        wait_for_all(clients, azimuths[i % 2]);
        by_datagram.push_back(timer.nsecsElapsed() / 1e6);
    }
    ::close(fd);

    auto *locator = window.findChild<QLineEdit *>(QStringLiteral("EditDXLocator"));
    locator->setFocus();
    locator->selectAll();
    QTest::keyClicks(locator, QStringLiteral("FN31M"));
    QCoreApplication::processEvents();
    for (LinkClient &c : clients)
        c.read(), c.input.clear();
    for (int i = 0; i < kChanges; ++i) {
        published = &published_key;
        timer.start();
        QTest::keyClick(locator, i % 2 ? 'A' : 'M');
        wait_for_all(clients, "DATA Azimuth 292\r\n");
        by_key.push_back(timer.nsecsElapsed() / 1e6);
        published = nullptr;
        QTest::keyClick(locator, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        for (LinkClient &c : clients)
            c.read(), c.input.clear();
    }
    published = nullptr;

#ifdef QUARBEL_BENCH_ROTATOR
    DummyRotctld rotctld;
    if (!rotctld.start())
        qFatal("rotctld (Debian libhamlib-utils) is needed, listening on loopback");
    QTemporaryDir pivotrak_folder;
    PivotrakSettings rotator;
    rotator.server = QStringLiteral("Quarbel");
    rotator.hamlib = {hamlib_network_model, QStringLiteral("127.0.0.1:%1").arg(rotctld.port()), 9600};
    // The shortest the program takes; 0 is none of its settings.
    rotator.settle_ms = PivotrakSettings::min_settle_ms;
    if (!save_settings(pivotrak_folder.filePath(QStringLiteral("Pivotrak.ini")), rotator))
        qFatal("Pivotrak's settings were not saved");
    std::vector<double> turn_datagram, turn_key;
    {
        PivotrakWindow pivotrak(pivotrak_folder.path());
        pivotrak.show();
        auto *position = pivotrak.findChild<QLabel *>(QStringLiteral("LabelPosition"));
        if (!QTest::qWaitFor([&] {
                return position->text() == QStringLiteral("0.0°")
                       && pivotrak.client().state() == AzimuthClient::State::Connected;
            }, 10000))
            qFatal("Pivotrak did not read the rotator or follow the window");
        // The azimuth handed over at the connection turns it first.
        rotctld.wait_for_turn(2000);
        QTest::qWait(200);
        rotctld.forget_log();
        auto drain = [&] {
            for (LinkClient &c : clients)
                c.read(), c.input.clear();
        };

        // Stations the follower has not just had, far enough apart to turn.
        const QByteArray turns[2] = {status("K1ABC", "EM10"), status("JA1ABC", "PM95")};
        const int datagram_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        for (int i = 0; i < kTurns; ++i) {
            const QByteArray &d = turns[i % 2];
            timer.start();
            if (::sendto(datagram_fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr *>(&to),
                         sizeof to) != d.size())
                qFatal("the datagram was not sent");
            if (!rotctld.wait_for_turn(10000))
                qFatal("no turn 10 s after a datagram");
            turn_datagram.push_back(timer.nsecsElapsed() / 1e6);
            drain();
        }
        ::close(datagram_fd);

        // The last character of a locator, its first five typed beforehand
        // (untimed, and left to settle).
        // The window typed into is the active one again, as a user's.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the window did not become active again");
        const char *lead[2] = {"FN31M", "PM95T"};
        const char last[2] = {'M', 'Q'};
        for (int i = 0; i < kTurns; ++i) {
            locator->setFocus();
            locator->selectAll();
            QTest::keyClicks(locator, QLatin1String(lead[i % 2]));
            QTest::qWait(3 * PivotrakSettings::min_settle_ms);
            rotctld.forget_log();
            timer.start();
            QTest::keyClick(locator, last[i % 2]);
            if (!rotctld.wait_for_turn(10000))
                qFatal("no turn 10 s after a keystroke: %s, %s", qPrintable(locator->text()), qPrintable(window.beam_panel()->published_text()));
            turn_key.push_back(timer.nsecsElapsed() / 1e6);
            drain();
        }
    }
#endif
    window.close();

    if (published_datagram.size() != size_t(kChanges) || published_key.size() != size_t(kChanges))
        qFatal("%zu and %zu publications for %d changes", published_datagram.size(), published_key.size(), kChanges);
    const double key = median(by_key), datagram = median(by_datagram);
    const double key_published = median(published_key), datagram_published = median(published_datagram);
    std::printf("%d advised clients, %d changes each way, medians:\n", kClients, kChanges);
    std::printf("  locator keystroke  published %.4f ms, delivered to all %.4f ms\n", key_published, key);
    std::printf("  WSJT-X datagram    published %.4f ms (%.2f x), delivered to all %.4f ms (%.2f x)\n",
                datagram_published, datagram_published / key_published, datagram, datagram / key);
    std::printf("  goal: a datagram published within a median of 1 ms: %s\n",
                datagram_published <= 1.0 ? "met" : "NOT met");
    // The figures of the last speed round, which are not to fall behind.
    std::printf("  kept: a keystroke published within 0.16 ms: %s; a datagram within 0.51 ms: %s\n",
                key_published <= 0.16 ? "met" : "NOT met", datagram_published <= 0.51 ? "met" : "NOT met");
    std::printf("every client received every azimuth\n");
#ifdef QUARBEL_BENCH_ROTATOR
    const double settle = PivotrakSettings::min_settle_ms;
    const double turn_by_key = median(turn_key) - settle, turn_by_datagram = median(turn_datagram) - settle;
    std::printf("through Pivotrak to rotctld -m 1's turn, %d each way, medians beyond its settle time of %.0f ms:\n",
                kTurns, settle);
    std::printf("  locator keystroke  %.3f ms\n", turn_by_key);
    std::printf("  WSJT-X datagram    %.3f ms (%.2f x)\n", turn_by_datagram, turn_by_datagram / turn_by_key);
    std::printf("  goal: a datagram's turn within a median of 50 ms beyond the settle time: %s\n",
                turn_by_datagram <= 50.0 ? "met" : "NOT met");
#else
    std::printf("Pivotrak was not built (no Hamlib): no turn measured\n");
#endif
    return 0;
}
