// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself started while another copy serves the azimuth: it runs
// without the server, leaves the other copy's socket alone, and an end of
// session still ends it while it says so.
#include "link/clients.h"
#include "link/link_server.h"
#include "link/program_process.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace quarbel;

class TestSecondCopy : public QObject {
    Q_OBJECT
private slots:
    void second_copy_ends_on_termination()
    {
        QTemporaryDir runtime, program;
        LinkServer first({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
                         runtime.path());
        QVERIFY(first.start().listening());
        // A copy of the program of its own, so that its settings file stays there.
        const QString executable = program.filePath(QStringLiteral("Quarbel"));
        QVERIFY(QFile::copy(QStringLiteral(QUARBEL_EXECUTABLE), executable));

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(executable, {});
        QVERIFY(second.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return catches_termination(second.processId()); }, 10000));
        QTest::qWait(1000);   // the window is up and the refusal is being said
        QCOMPARE(second.state(), QProcess::Running);

        // The first copy still serves.
        LineClient client;
        QVERIFY(client.open(runtime.path() + QStringLiteral("/dde/Quarbel")));
        QCOMPARE(client.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
        client.send("DISCONNECT");
        QVERIFY(client.closed_by_server());

        ::kill(pid_t(second.processId()), SIGTERM);
        const bool ended = second.waitForFinished(10000);
        if (!ended)
            second.kill();
        QVERIFY2(ended, "the second copy still runs 10 s after SIGTERM");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(QFile::exists(program.filePath(QStringLiteral("Quarbel.ini"))));
        QVERIFY(QFile::exists(runtime.path() + QStringLiteral("/dde/Quarbel")));
    }
};

QTEST_GUILESS_MAIN(TestSecondCopy)
#include "tst_second_copy.moc"
