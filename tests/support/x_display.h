// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An X display for the tests of real windows: an Xvfb server on a free
// display, an optional window manager, and the test program that shows one
// window of a given title (tests/controls/window_titled.cpp).

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Ceiling, in milliseconds, for the desktop's programs to start and answer.
// Each wait ends as soon as its condition holds; the ceiling only matters on
// a machine so loaded that Xvfb or openbox take many seconds to come up.
inline constexpr int kDesktopWait = 60000;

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
        if (!server.waitForStarted(kDesktopWait))
            return false;
        if (!QTest::qWaitFor([this] { return server.canReadLine(); }, kDesktopWait))
            return false;
        name = ':' + server.readLine().trimmed();
        if (name.size() < 2)
            return false;
        // On a loaded machine a client may be turned away for a moment after
        // the number is out: ready once one gets through.
        return QTest::qWaitFor([this] { return root_property(QStringLiteral("_NET_ACTIVE_WINDOW")).exit == 0; },
                               kDesktopWait);
    }
    // Starts openbox and waits until it manages the screen. An openbox that
    // could not take the display (it ends at once) is started again.
    bool start_window_manager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name));
        manager.setProcessEnvironment(env);
        return QTest::qWaitFor([&] {
            if (manager.state() == QProcess::NotRunning) {
                manager.start(openbox, {QStringLiteral("--sm-disable")});
                if (!manager.waitForStarted(kDesktopWait))
                    return false;
            }
            return root_property(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).text.contains("window id");
        }, kDesktopWait);
    }
    struct Answer {
        int exit = -1;
        QByteArray text;
    };
    // xprop's answer about a property of the root window.
    Answer root_property(const QString &property) const
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), QString::fromLatin1(name),
                                              QStringLiteral("-root"), property});
        if (!xprop.waitForFinished(kDesktopWait)) {
            xprop.kill();
            xprop.waitForFinished();
            return {};
        }
        return {xprop.exitStatus() == QProcess::NormalExit ? xprop.exitCode() : -1, xprop.readAllStandardOutput()};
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
    bool show(const QString &program, const QByteArray &display, const QString &title,
              const QString &names)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        process.setProcessEnvironment(env);
        process.start(program, {title, names});
        // The first X client of a loaded machine takes its time.
        const bool shown = process.waitForStarted(kDesktopWait)
                           && QTest::qWaitFor([this] { return process.canReadLine(); }, kDesktopWait)
                           && process.readLine() == "shown\n";
        if (!shown)
            qWarning("window program: %s", process.readAllStandardError().constData());
        return shown;
    }
    ~Window()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
};

