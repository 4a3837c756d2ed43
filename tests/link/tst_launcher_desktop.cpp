// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator launcher on the desktop itself: programs really started (a
// script), paths that must start nothing, and a running rotator program
// recognised by its window on an X display.
#include "desktop/platform.h"
#include "link/clients.h"
#include "link/link_server.h"
#include "link/rotator_launcher.h"
#include "shell/main_window.h"
#include "support/x_display.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarbel;

namespace {

// The desktop's own starts and window lookups; only the message boxes are
// recorded instead of shown.
struct DesktopPlatform : QtPlatform {
    QStringList messages;
    Answer message(QWidget *, MessageKind, const QString &text) override
    {
        messages.append(text);
        return Answer::Ok;
    }
};

const QString kStartFailed = QStringLiteral(
    "An error occured when running Pivotrak.\n"
    "Please verify that Pivotrak is in the same folder as Quarbel.");

bool write_file(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.setPermissions(permissions);
}

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

class TestLauncherDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    QString path(const QString &name) const { return m_folder->filePath(name); }

    // A script that says it ran, and with how many arguments.
    QString make_rotator_script()
    {
        const QString script = path(QStringLiteral("pivotrak"));
        const QByteArray body = "#!/bin/sh\necho \"$#\" > '" + QFile::encodeName(path(QStringLiteral("ran"))) + "'\n";
        if (!write_file(script, body, kExecutable))
            return {};
        return script;
    }
    std::unique_ptr<TForm1> open_window(DesktopPlatform &platform, const QString &rotator,
                                        LinkServer *link = nullptr)
    {
        const QByteArray ini = "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                               "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\nPIVOTRAKPATH="
                               + rotator.toUtf8() + "\r\n";
        QDir(m_folder->path()).mkdir(QStringLiteral("program"));
        const QString program = path(QStringLiteral("program"));
        if (!write_file(program + QStringLiteral("/Quarbel.ini"), ini,
                        QFile::ReadOwner | QFile::WriteOwner))
            return nullptr;
        auto window = std::make_unique<TForm1>(platform, program, link);
        window->TimerSeconde->stop();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }
    static void click_start(TForm1 &window)
    {
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("BitBtnPivotrak")),
                          Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        qunsetenv("DISPLAY");
    }

    // A script is a program like any other: started with no arguments. With
    // no beam and no azimuth given yet, the start publishes nothing.
    void script_started()
    {
        QTemporaryDir runtime;
        LinkServer link({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
                        runtime.path());
        QVERIFY(link.start().listening());
        const QString script = make_rotator_script();
        QVERIFY(!script.isEmpty());
        DesktopPlatform platform;
        auto window = open_window(platform, script, &link);
        QVERIFY(window);
        LineClient client;
        QVERIFY(client.open(runtime.path() + QStringLiteral("/dde/Quarbel")));
        QCOMPARE(client.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
        QCOMPARE(client.ask("ADVISE Azimuth"), QByteArray("OK ADVISE Azimuth\r\n"));
        client.send("DISCONNECT");   // a client connected would stop the start
        QVERIFY(client.closed_by_server());
        QVERIFY(QTest::qWaitFor([&] { return !window->conversation_open(); }, 3000));
        click_start(*window);
        QVERIFY(platform.messages.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path(QStringLiteral("ran"))); }, 5000));
        QTRY_COMPARE(QFile(path(QStringLiteral("ran"))).size(), qint64(2));
        QFile ran(path(QStringLiteral("ran")));
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(ran.readAll(), QByteArray("0\n"));
        QCOMPARE(window->state().launcher.path, script);
        QCOMPARE(link.item_text(QStringLiteral("Azimuth")), QString());
        QVERIFY(window->close());
    }

    // Paths that name no program start nothing: the start-failed message,
    // the path forgotten, and nothing run or made.
    void nothing_started_data()
    {
        QTest::addColumn<QString>("rotator");
        QTest::newRow("shell command after the program") << "pivotrak; touch x";
        QTest::newRow("command substitution") << "pivotrak$(touch x)";
        QTest::newRow("missing file") << "missing/pivotrak";
        QTest::newRow("file that is not executable") << "notes.txt";
        QTest::newRow("folder") << "program";
    }
    void nothing_started()
    {
        QFETCH(QString, rotator);
        QVERIFY(!make_rotator_script().isEmpty());
        QVERIFY(write_file(path(QStringLiteral("notes.txt")), "Pivotrak\n",
                           QFile::ReadOwner | QFile::WriteOwner));
        const QString full = path(rotator);
        DesktopPlatform platform;
        auto window = open_window(platform, full);
        QVERIFY(window);
        QCOMPARE(window->state().launcher.path, full);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder->path()));   // where a shell would touch x
        click_start(*window);
        QTest::qWait(500);   // a program started by mistake would have run by now
        QDir::setCurrent(before);
        QCOMPARE(platform.messages, QStringList {kStartFailed});
        QVERIFY(window->state().launcher.path.isEmpty());
        QVERIFY(!QFile::exists(path(QStringLiteral("x"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("ran"))));
        QVERIFY(window->close());
    }

    // A rotator program already on the screen: told, nothing started.
    void already_running_on_the_display()
    {
        XServer display;
        QVERIFY2(display.start(), "Xvfb did not start (scripts/setup.sh installs it)");
        Window pivotrak;
        QVERIFY(pivotrak.show(QStringLiteral(WINDOW_TITLED), display.name,
                              QStringLiteral("Pivotrak"), QStringLiteral("both")));
        const QString script = make_rotator_script();
        QVERIFY(!script.isEmpty());
        DesktopPlatform platform;
        auto window = open_window(platform, script);
        QVERIFY(window);
        qputenv("DISPLAY", display.name);
        click_start(*window);
        qunsetenv("DISPLAY");
        QCOMPARE(platform.messages,
                 QStringList {QStringLiteral("Caution ! Pivotrak is already open. To use it please "
                                             "check the server Quarbel in its Server menu")});
        QCOMPARE(window->state().launcher.path, script);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(path(QStringLiteral("ran"))));

        // Without a display there is no such window: the start goes ahead.
        click_start(*window);
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path(QStringLiteral("ran"))); }, 5000));
        QVERIFY(window->close());
    }
};

QTEST_MAIN(TestLauncherDesktop)
#include "tst_launcher_desktop.moc"
