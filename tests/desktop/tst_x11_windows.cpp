// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup of other programs' windows by title on a real X display: an
// Xvfb server started by the test, with and without a window manager, and a
// small program that shows one window.
#include "desktop/platform.h"
#include "desktop/x11_windows.h"

#include "support/x_display.h"

#include <QTest>

#include <memory>

using namespace quarbel;

class TestX11Windows : public QObject {
    Q_OBJECT
private slots:
    void found_by_title_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("names");
        QTest::newRow("no window manager, both names") << false << "both";
        QTest::newRow("no window manager, WM_NAME only") << false << "plain";
        QTest::newRow("no window manager, _NET_WM_NAME only") << false << "net";
        QTest::newRow("window manager, both names") << true << "both";
        QTest::newRow("window manager, WM_NAME only") << true << "plain";
        QTest::newRow("window manager, _NET_WM_NAME only") << true << "net";
    }
    void found_by_title()
    {
        QFETCH(bool, manager);
        QFETCH(QString, names);
        XServer display;
        QVERIFY2(display.start(), "Xvfb did not start (scripts/setup.sh installs it)");
        if (manager)
            QVERIFY2(display.start_window_manager(), "openbox did not start");
        QVERIFY(!x11_window_exists(QStringLiteral("Pivotrak"), display.name));

        Window window;
        QVERIFY(window.show(QStringLiteral(WINDOW_TITLED), display.name, QStringLiteral("Pivotrak"), names));
        // A window manager frames the window soon after it appears.
        QVERIFY(QTest::qWaitFor([&] {
            return x11_window_exists(QStringLiteral("Pivotrak"), display.name);
        }, 5000));
        if (manager)
            QTest::qWait(300);   // framed by now: still found inside its frame
        QVERIFY(x11_window_exists(QStringLiteral("Pivotrak"), display.name));
        // The whole title, exactly.
        QVERIFY(!x11_window_exists(QStringLiteral("pivotrak"), display.name));
        QVERIFY(!x11_window_exists(QStringLiteral("Pivotra"), display.name));
        QVERIFY(!x11_window_exists(QStringLiteral("Pivotrak "), display.name));

        // The desktop's lookup asks the display of the session.
        const QByteArray saved = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.name);
        QtPlatform platform;
        const bool seen = platform.window_exists(QStringLiteral("Pivotrak"));
        qunsetenv("DISPLAY");
        const bool seen_without_display = platform.window_exists(QStringLiteral("Pivotrak"));
        if (!saved.isNull())
            qputenv("DISPLAY", saved);
        QVERIFY(seen);
        QVERIFY(!seen_without_display);
    }

    // No display, or one nobody serves: no window.
    void no_display_no_window()
    {
        QVERIFY(!x11_window_exists(QStringLiteral("Pivotrak"), QByteArray()));
        QVERIFY(!x11_window_exists(QStringLiteral("Pivotrak"), ":987"));
    }
};

QTEST_GUILESS_MAIN(TestX11Windows)
#include "tst_x11_windows.moc"
