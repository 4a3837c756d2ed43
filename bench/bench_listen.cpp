// SPDX-License-Identifier: GPL-3.0-or-later
// A logger's rotor command through Pivotrak, offscreen, against Hamlib's own
// rotctld (its dummy rotator, -vvvv): from the datagram sent to Pivotrak's
// listener until rotctld logs the turn its P command makes, for the N1MM
// rotor datagram and the PstRotator command datagram in turn, a different
// azimuth each time. The target goes out at once: no settle time is applied
// on this path, but no target goes sooner than the settle time after the one
// before, so each datagram waits that long (the shortest settle time, untimed)
// after the last turn. Prints medians beside the goal; it checks nothing.

#include "bench_support.h"
#include "pivotrak/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <cstdio>
#include <vector>

using namespace quarbel;

namespace {

constexpr int kTurns = 200;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime, folder;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);

    DummyRotctld rotctld;
    if (!rotctld.start())
        qFatal("rotctld (Debian libhamlib-utils) is needed, listening on loopback");
    const quint16 tcp = rotctld.port();

    QUdpSocket logger;
    if (!logger.bind(QHostAddress::LocalHost, 0))
        qFatal("no socket for the logger");
    PivotrakSettings s;
    s.hamlib = {hamlib_network_model, QStringLiteral("127.0.0.1:%1").arg(tcp), 9600};
    s.n1mm_listen = {true, QStringLiteral("127.0.0.1"), free_local_port(SOCK_DGRAM), logger.localPort()};
    s.pst_listen = {true, QStringLiteral("127.0.0.1"), free_local_port(SOCK_DGRAM), logger.localPort()};
    s.settle_ms = PivotrakSettings::min_settle_ms;
    if (!save_settings(folder.filePath(QStringLiteral("Pivotrak.ini")), s))
        qFatal("the settings were not saved");
    std::vector<double> n1mm, pst;
    {
        PivotrakWindow window(folder.path());
        window.show();
        auto *position = window.findChild<QLabel *>(QStringLiteral("LabelPosition"));
        if (!QTest::qWaitFor([&] { return position->text() == QStringLiteral("0.0°"); }, 10000))
            qFatal("the rotator was not read");
        rotctld.read();

        QByteArray log;
        for (int i = 0; i < kTurns; ++i) {
            const bool is_n1mm = i % 2 == 0;
            // Each 7 degrees from the last, beyond the dead band, and under
            // 180, where the nearer way round is the value itself.
            const int azimuth = 10 + i * 7 % 170;
            const QByteArray datagram = is_n1mm
                ? "<N1MMRotor><rotor>Tower</rotor><goazi>" + QByteArray::number(azimuth)
                      + ".0</goazi><offset>0.0</offset><bidirectional>0</bidirectional><freqband>14</freqband>"
                        "</N1MMRotor>"
                : "<PST><AZIMUTH>" + QByteArray::number(azimuth) + "</AZIMUTH></PST>";
            const QByteArray turn = "rot_set_position called az=" + QByteArray::number(azimuth) + ".00";
            const quint16 port = quint16(is_n1mm ? s.n1mm_listen.port : s.pst_listen.port);
            QElapsedTimer timer;
            timer.start();
            logger.writeDatagram(datagram, QHostAddress::LocalHost, port);
            while (!log.contains(turn)) {
                if (timer.elapsed() > 10000)
                    qFatal("no turn to %d after 10 s", azimuth);
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
                log += rotctld.read();
            }
            (is_n1mm ? n1mm : pst).push_back(timer.nsecsElapsed() / 1e6);
            log.clear();
            QTest::qWait(s.settle_ms + 20);
            log += rotctld.read();
        }
    }
    for (auto [what, times] : {std::pair{"N1MM rotor", &n1mm}, {"PstRotator", &pst}}) {
        const double m = median(*times);
        std::printf("%s datagram to rotctld's turn: median %.3f ms over %zu turns (goal: 20 ms or less, %s)\n",
                    what, m, times->size(), m <= 20 ? "met" : "not met");
    }
    return 0;
}
