#pragma once

// An X display for the tests of real windows: an Xvfb server on a free
// display, an optional window manager, and the test program that shows one
// window of a given title (tests/controls/window_titled.cpp).

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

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
    bool show(const QString &program, const QByteArray &display, const QString &title,
              const QString &names)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        process.setProcessEnvironment(env);
        process.start(program, {title, names});
        // Generous: the first X client of a loaded machine takes its time.
        const bool shown = process.waitForStarted(10000)
                           && QTest::qWaitFor([this] { return process.canReadLine(); }, 20000)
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

