// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and typing speed of the main window, and the process's peak
// memory, measured offscreen in one run:
//   start-up   from constructing the main window to its first painted frame
//   keystroke  the sixth character of a DX locator typed into the focused
//              field, through the beam computation and the dial redraw;
//              then the same until the window has painted the result
// Prints medians; no goal is checked here.

#include "bench_support.h"
#include "shell/main_window.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace quarbel;

namespace {

void write_settings(const QTemporaryDir &dir)
{
    QFile f(dir.filePath(QStringLiteral("Quarbel.ini")));
    f.open(QIODevice::WriteOnly);
    f.write("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
            "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));

    std::vector<double> startups;
    for (int run = 0; run < 21; ++run) {
        QTemporaryDir dir;
        write_settings(dir);
        RecordingPlatform platform;
        platform.directory = dir.path();
        FirstPaint probe;
        QElapsedTimer timer;
        timer.start();
        TForm1 window(platform, dir.path());
        window.installEventFilter(&probe);
        window.show();
        while (!probe.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        startups.push_back(timer.nsecsElapsed() / 1e6);
        window.removeEventFilter(&probe);
        window.close();
    }

    std::vector<double> keystrokes;
    std::vector<double> painted;
    {
        QTemporaryDir dir;
        write_settings(dir);
        RecordingPlatform platform;
        platform.directory = dir.path();
        TForm1 window(platform, dir.path());
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the window did not become active");
        auto *locator = window.findChild<QLineEdit *>(QStringLiteral("EditDXLocator"));
        locator->setFocus();
        locator->selectAll();
        QTest::keyClicks(locator, QStringLiteral("FN42A"));
        for (int i = 0; i < 400; ++i) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(locator, i % 2 ? 'A' : 'B');
            keystrokes.push_back(timer.nsecsElapsed() / 1e6);
            // The fields and the dial painted on screen.
            QCoreApplication::processEvents();
            painted.push_back(timer.nsecsElapsed() / 1e6);
            QTest::keyClick(locator, Qt::Key_Backspace);
            QCoreApplication::processEvents();
        }
        window.close();
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("start-up to first frame: median %.2f ms over %zu runs\n", median(startups),
                startups.size());
    std::printf("locator keystroke (beam and dial): median %.4f ms over %zu keys\n",
                median(keystrokes), keystrokes.size());
    std::printf("locator keystroke until painted: median %.4f ms\n", median(painted));
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
