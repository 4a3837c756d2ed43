// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file survives the program being killed at any instant of a
// save: it always holds one complete content, old or new.

#include "save_contents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>

class tst_save_kill : public QObject {
    Q_OBJECT
private slots:
    void killed_at_random_instants_data();
    void killed_at_random_instants();
};

void tst_save_kill::killed_at_random_instants_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("Quarbel") << "Quarbel.ini" << save_contents::bytes(save_contents::first())
                             << save_contents::bytes(save_contents::second());
    QTest::newRow("Pivotrak") << "Pivotrak.ini" << save_contents::bytes(save_contents::pivotrak_first())
                              << save_contents::bytes(save_contents::pivotrak_second());
}

void tst_save_kill::killed_at_random_instants()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QVERIFY(first.size() != second.size());
    const QString driver = QCoreApplication::applicationDirPath() + QStringLiteral("/save_driver");
    QVERIFY(QFile::exists(driver));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(file);
    QStringList arguments{folder.path()};
    if (file == u"Pivotrak.ini")
        arguments.prepend(QStringLiteral("--pivotrak"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(first);
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    int sawFirst = 0, sawSecond = 0;
    for (int round = 0; round < 1000; ++round) {
        QProcess child;
        child.start(driver, arguments);
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Half the kills fall during the start (before any save or in the
        // first), half inside the loop of saves.
        if (random.bounded(2u)) {
            QVERIFY(child.waitForReadyRead());
            QThread::usleep(random.bounded(5000u));
        } else {
            QThread::usleep(random.bounded(3000u));
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("round %1: no file").arg(round)));
        const QByteArray content = f.readAll();
        // The name stays the file's own, never a link to somewhere else.
        QVERIFY(!QFileInfo(path).isSymLink());
        if (content == first)
            ++sawFirst;
        else if (content == second)
            ++sawSecond;
        else
            QFAIL(qPrintable(QStringLiteral("round %1 (seed %2): %3 bytes, neither content")
                                 .arg(round).arg(seed).arg(content.size())));
    }
    // Both contents were caught, so the kills really fell inside the loop.
    QVERIFY(sawFirst > 0);
    QVERIFY(sawSecond > 0);
}

QTEST_GUILESS_MAIN(tst_save_kill)
#include "tst_save_kill.moc"
