// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in the DX locator field with the long path on, through the
// beam computation and the two publications, with 200 clients advised on
// the azimuth, measured offscreen in one run against the same keystroke in a
// window with no server:
//   keystroke   the sixth character typed into the focused field, until the
//               handler returns (both notifications queued for every client)
//   delivered   from the key until all 200 clients have read both lines
// Every client must receive both notifications, short path first; the run
// stops with a message if one does not. Prints medians; no goal is checked.

#include "bench_support.h"
#include "support/recording_platform.h"
#include "link/link_server.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace quarbel;

namespace {

constexpr int kClients = 200;
constexpr int kKeys = 400;

void write_settings(const QTemporaryDir &dir)
{
    QFile f(dir.filePath(QStringLiteral("Quarbel.ini")));
    f.open(QIODevice::WriteOnly);
    f.write("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
            "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n");
}

struct Timings {
    std::vector<double> keystroke, delivered;
};

Timings run(bool with_server)
{
    QTemporaryDir dir, runtime;
    write_settings(dir);
    RecordingPlatform platform;
    platform.directory = dir.path();
    LinkServer link({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
                    runtime.path());
    if (with_server && !link.start().listening())
        qFatal("the server did not start");
    TForm1 window(platform, dir.path(), with_server ? &link : nullptr);
    window.TimerSeconde->stop();
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window did not become active");

    std::vector<LinkClient> clients(with_server ? kClients : 0);
    if (!connect_clients(clients, runtime.path() + QStringLiteral("/dde/Quarbel")))
        qFatal("a client could not connect");

    auto *locator = window.findChild<QLineEdit *>(QStringLiteral("EditDXLocator"));
    locator->setFocus();
    locator->selectAll();
    QTest::keyClicks(locator, QStringLiteral("FN42A"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("BitBtnLP")), Qt::LeftButton);
    locator->setFocus();
    QCoreApplication::processEvents();
    for (LinkClient &c : clients) {   // the long-path button's own publication
        while (c.lines() < 1) {
            QCoreApplication::processEvents();
            c.read();
        }
        c.input.clear();
    }
    if (!window.state().beam.long_path)
        qFatal("the long path is not on");

    Timings t;
    for (int i = 0; i < kKeys; ++i) {
        const bool b = i % 2;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(locator, b ? 'B' : 'A');
        t.keystroke.push_back(timer.nsecsElapsed() / 1e6);
        for (LinkClient &c : clients) {
            while (c.lines() < 2) {
                QCoreApplication::processEvents();
                c.read();
            }
        }
        t.delivered.push_back(timer.nsecsElapsed() / 1e6);
        // FN42AA: 292 then 112; FN42AB: 292 then 112 as well at whole degrees.
        for (LinkClient &c : clients) {
            if (c.input != "DATA Azimuth 292\r\nDATA Azimuth 112\r\n")
                qFatal("a client received %s", c.input.constData());
            c.input.clear();
        }
        QTest::keyClick(locator, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    window.close();
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));

    const Timings alone = run(false);
    const Timings served = run(true);
    const double base = median(alone.keystroke);
    const double key = median(served.keystroke);
    std::printf("locator keystroke, long path on, no server: median %.4f ms over %d keys\n", base,
                kKeys);
    std::printf("locator keystroke, long path on, %d advised clients: median %.4f ms (%.2f x)\n",
                kClients, key, key / base);
    std::printf("until all %d clients read both notifications: median %.4f ms\n", kClients,
                median(served.delivered));
    std::printf("every client received both notifications, short path first, at every key\n");
    return 0;
}
