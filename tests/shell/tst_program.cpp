// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: --help and --version answer and end without
// a window, also where there is no display. And its start: up to the first
// active frame of its window it needs neither Qt's print support nor its SVG
// library (the printing module brings them when first needed).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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

    // --version names the licence, in the desktop's language.
    void version_names_the_licence_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("expected");
        const QString english = QStringLiteral(
            "Quarbel 1.5.7\n"
            "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
        const QString french = QString::fromUtf8(
            "Quarbel 1.5.7\n"
            "Licence : GNU GPL, version 3 ou ultérieure <https://www.gnu.org/licenses/gpl.html>.\n"
            "Ceci est un logiciel libre : vous pouvez le modifier et le redistribuer.\n"
            "Il n'y a AUCUNE GARANTIE, dans la mesure permise par la loi.\n");
        QTest::newRow("C") << QStringList{"LANG=C.UTF-8"} << english;
        QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << english;
        QTest::newRow("LANG fr_FR") << QStringList{"LANG=fr_FR.UTF-8"} << french;
        QTest::newRow("LANGUAGE fr") << QStringList{"LANGUAGE=fr", "LANG=C.UTF-8"} << french;
        QTest::newRow("LANGUAGE en then fr") << QStringList{"LANGUAGE=en:fr", "LANG=fr_FR.UTF-8"} << english;
    }
    void version_names_the_licence()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, expected);
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        for (const QString &pair : environment)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        QProcess p;
        p.setProcessEnvironment(env);  // no display
        p.start(QStringLiteral(QUARBEL_EXECUTABLE), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), expected);
    }

    void starts_without_print_support_or_svg()
    {
        // A copy in a folder of its own, as a user's would run, with a
        // station set: no printing module beside it.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir folder(scratch.path());
        const QString program = folder.filePath(QStringLiteral("Quarbel"));
        QVERIFY(QFile::copy(QStringLiteral(QUARBEL_EXECUTABLE), program));
        QFile settings(folder.filePath(QStringLiteral("Quarbel.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                       "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n");
        settings.close();
        QVERIFY(folder.mkdir(QStringLiteral("runtime")));
        QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), folder.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STARTUP_PROBE_PATH));
        // A sanitized build wants its runtime first; the probe comes first here.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
        env.insert(QStringLiteral("STARTUP_PROBE_OUTPUT"), folder.filePath(QStringLiteral("active")));
        // The dynamic loader names every library it opens.
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), folder.filePath(QStringLiteral("loader")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(program, {});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(QFile::exists(folder.filePath(QStringLiteral("active"))),
                 "precondition: the window came up active");

        const QStringList logs = folder.entryList({QStringLiteral("loader.*")}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile log(folder.filePath(logs[0]));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // "file=LIB [0];  needed by WHO [0]" for each library a loaded
        // object names; "dynamically loaded by" for the ones opened later.
        QStringList svgBy;
        bool widgetsByProgram = false;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            QVERIFY2(!text.contains(u"libQt6PrintSupport"), qPrintable("loaded at start: " + text.trimmed()));
            if (text.contains(QStringLiteral("file=libQt6Widgets.so.6 [0];  needed by ") + program + u' '))
                widgetsByProgram = true;
            if (text.contains(u"file=libQt6Svg.so.6") && text.contains(u" by "))
                svgBy.append(text.section(u';', 1).trimmed());
        }
        QVERIFY2(widgetsByProgram, "precondition: the loader's log names what the program needs");
        // Qt's menu bar asks its image format plugins for a standard icon, and
        // the SVG one needs Qt's SVG library: the empty window of a start-up
        // benchmark does the same. The program's icon is drawn by Qt's SVG
        // icon engine, a plugin too. The program itself never links it.
        for (const QString &by : std::as_const(svgBy))
            QVERIFY2(by.contains(u"/qt6/plugins/imageformats/libqsvg.so")
                         || by.contains(u"/qt6/plugins/iconengines/libqsvgicon.so"),
                     qPrintable("libQt6Svg.so.6 " + by));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
