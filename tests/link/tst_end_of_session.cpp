// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a session while a client holds a conversation: a termination
// signal saves the settings at once; the close guard keeps the program for
// the client, and the next signal ends it.
#include "link/clients.h"
#include "link/program_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Settings as a user may have left them by hand: LF line ends, a locator
// in lower case, no header. The window shows them, and saves them in its
// own form.
const QByteArray kGiven = "LANGUAGE=FRENCH\nQRA_LOCATOR=jn18eu\nLATTITUDE=N1\nLONGITUDE=E2\n"
                          "PIVOTRAKPATH=/opt/rotator/run\nUNIT=MILE\nUTC=Y\n";
const QByteArray kShown = "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=FRENCH\r\nQRA_LOCATOR=JN18EU\r\n"
                          "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nPIVOTRAKPATH=/opt/rotator/run\r\n"
                          "UNIT=MILE\r\nUTC=Y\r\n";

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

class TestEndOfSession : public QObject {
    Q_OBJECT
private slots:
    void termination_signals_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("no client") << "none";
        QTest::newRow("a client stays") << "stays";
        QTest::newRow("the client leaves in between") << "leaves";
    }
    void termination_signals()
    {
        QFETCH(QString, client);
        QTemporaryDir runtime, program;
        QVERIFY(runtime.isValid() && program.isValid());
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString executable = program.filePath(QStringLiteral("Quarbel"));
        QVERIFY(QFile::copy(QStringLiteral(QUARBEL_EXECUTABLE), executable));
        const QString ini = program.filePath(QStringLiteral("Quarbel.ini"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(kGiven), qint64(kGiven.size()));
        }

        QProcess quarbel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("HOME"), program.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), program.filePath(QStringLiteral("config")));
        quarbel.setProcessEnvironment(env);
        quarbel.setWorkingDirectory(program.path());
        quarbel.start(executable, {});
        QVERIFY(quarbel.waitForStarted(5000));
        const QString socket = runtime.path() + QStringLiteral("/dde/Quarbel");
        QVERIFY(QTest::qWaitFor([&] { return catches_termination(quarbel.processId()); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000));

        LineClient conversation;
        if (client != u"none") {
            QVERIFY(conversation.open(socket));
            QCOMPARE(conversation.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
        }
        QCOMPARE(contents(ini), kGiven);

        ::kill(pid_t(quarbel.processId()), SIGTERM);
        if (client != u"none") {
            // Saved at once, the program kept for the client.
            const bool saved = QTest::qWaitFor([&] { return contents(ini) == kShown; }, 10000);
            QVERIFY2(saved, contents(ini).constData());
            QCOMPARE(quarbel.state(), QProcess::Running);
            QTest::qWait(300);  // the close guard's box is up
            if (client == u"leaves") {
                conversation.send("DISCONNECT");
                QVERIFY(conversation.closed_by_server());
            }
            ::kill(pid_t(quarbel.processId()), SIGTERM);
        }
        const bool ended = quarbel.waitForFinished(10000);
        if (!ended) {
            quarbel.kill();
            quarbel.waitForFinished(3000);
        }
        QVERIFY2(ended, "the program still runs 10 s after the signal");
        QCOMPARE(quarbel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quarbel.exitCode(), 0);
        QCOMPARE(contents(ini), kShown);
        QVERIFY(!QFile::exists(program.filePath(QStringLiteral("Quarbel.~in"))));
    }
};

QTEST_GUILESS_MAIN(TestEndOfSession)
#include "tst_end_of_session.moc"
