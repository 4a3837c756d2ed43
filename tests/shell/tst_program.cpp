// The program's command line: --help and --version answer and end without
// a window, also where there is no display.

#include <QProcess>
#include <QTest>

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void answers_without_a_window_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("contains");
        QTest::newRow("version") << "--version" << "Quarbel 1.5.7\n" << "";
        QTest::newRow("help") << "--help" << "Usage: Quarbel [options]\n" << "--version";
        QTest::newRow("short help") << "-h" << "Usage: Quarbel [options]\n" << "Displays this help.";
    }
    void answers_without_a_window()
    {
        QFETCH(QString, option);
        QFETCH(QString, start);
        QFETCH(QString, contains);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display at all: a window could not even be tried.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUARBEL_EXECUTABLE), {option});
        QVERIFY(p.waitForFinished(10000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(out.startsWith(start), qPrintable(out));
        QVERIFY2(out.contains(contains), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
