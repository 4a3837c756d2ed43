// The lookup of other programs' windows by title on a real X display: an
// Xvfb server started by the test, with and without a window manager, and a
// small program that shows one window.
#include "controls/platform.h"
#include "controls/x11_windows.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace quarbel;

namespace {

// An X server of its own on a free display, with an optional window manager.
struct XServer {
    QProcess server;
    QProcess manager;
    QByteArray name;

    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // The server picks a free display and writes its number on stdout.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                            QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("640x480x24")});
        if (!server.waitForStarted(5000))
            return false;
        if (!QTest::qWaitFor([this] { return server.canReadLine(); }, 10000))
            return false;
        name = ':' + server.readLine().trimmed();
        return name.size() > 1;
    }
    bool start_window_manager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name));
        manager.setProcessEnvironment(env);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        return manager.waitForStarted(5000);
    }
    ~XServer()
    {
        for (QProcess *p : {&manager, &server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }
};

// The test program with its one window.
struct Window {
    QProcess process;
    bool show(const QByteArray &display, const QString &title, const QString &names)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(WINDOW_TITLED), {title, names});
        return process.waitForStarted(5000)
            && QTest::qWaitFor([this] { return process.canReadLine(); }, 5000)
            && process.readLine() == "shown\n";
    }
    ~Window()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
};

} // namespace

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
        QVERIFY(window.show(display.name, QStringLiteral("Pivotrak"), names));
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
