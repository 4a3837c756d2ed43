// SPDX-License-Identifier: GPL-3.0-or-later
// Pivotrak in the desktop's language: the window read through the compiled
// French translation, and the command line's help in the language the
// environment names. ctest starts this test with a French desktop.

#include "controls/help_window.h"
#include "pivotrak/hamlib_link.h"
#include "pivotrak/main_window.h"
#include "pivotrak/program.h"
#include "pivotrak/settings_dialog.h"
#include "support/recording_platform.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace quarbel;

// Checks the French texts of the rotator window, its help, its boxes and its link messages inside
// the test process, and the command line's texts by starting the real program. The window tests
// load the translations, write a settings file into a temporary folder and build a window on that
// folder, then find labels and actions by object name. The command line test is a table: each row
// gives an environment and the exact output expected from it.
class TestPivotrakLanguage : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before a window is built, so that what the process looks up under the runtime
        // directory lands in a temporary folder that goes away with the test object.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    void frenchWindow()
    {
        // Preconditions: with another desktop language the comparisons below would fail for a
        // reason that has nothing to do with the translations. The first UI language may carry a
        // territory, so only its first two letters count: "fr-FR" gives "fr".
        QCOMPARE(qEnvironmentVariable("LANGUAGE"), QString("fr"));
        QCOMPARE(QLocale().uiLanguages().value(0).left(2), QString("fr"));
        // Must come before the window is built: a text is translated at the moment it is looked
        // up, so one fetched earlier would stay English.
        QCOMPARE(install_pivotrak_translations(*qApp), QString("fr"));

        QTemporaryDir folder;
        PivotrakSettings s;
        s.hamlib = {1, QString(), 9600};  // Hamlib's dummy rotator, in the process
        QVERIFY(save_settings(folder.filePath("Pivotrak.ini"), s));
        auto window = std::make_unique<PivotrakWindow>(folder.path(), "PivotrakFrench");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        QCOMPARE(window->windowTitle(), QString("Pivotrak"));
        QStringList menus;
        for (QAction *a : window->menuBar()->actions())
            menus << a->text();
        // The ampersands mark the keyboard mnemonics and are part of the translated text; the
        // order of the menus is checked too.
        QCOMPARE(menus, (QStringList{"&Serveur", "&Rotor", "&Aide"}));
        QCOMPARE(window->findChild<QLabel *>("LabelServer")->text(),
                 QString("aucun (choisissez-en un dans le menu Serveur)"));
        QCOMPARE(window->findChild<QLabel *>("LabelTarget")->text(), QString("aucune pour l'instant"));
        QCOMPARE(window->findChild<QPushButton *>("ButtonStop")->text(), QString("Arrêt"));
        QCOMPARE(window->findChild<QPushButton *>("ButtonResume")->text(), QString("Reprendre"));
        QStringList titles;
        // The captions are told from the value labels by their empty object name; a caption given
        // a name would drop out of this list. They come in child order, so a new or moved row
        // changes the expected list.
        for (QLabel *l : window->centralWidget()->findChildren<QLabel *>())
            if (l->objectName().isEmpty())
                titles << l->text();
        QCOMPARE(titles, (QStringList{"Serveur\u00a0:", "Cible\u00a0:", "Tourné par\u00a0:", "Rotor\u00a0:",
                                      "Liaison\u00a0:", "État\u00a0:", "Rotation\u00a0:"}));

        // Help opens the French page at the rotator program's section.
        RecordingPlatform platform;
        // Replaced before the first help action, so that the request is recorded in the platform
        // object and can be compared.
        window->set_platform(&platform);
        window->findChild<QAction *>("MenuHelpContents")->trigger();
        // The list holds exactly one entry, so opening the page twice would fail as well. The
        // section is appended after the file's URL is encoded, which keeps its # a fragment mark.
        QCOMPARE(platform.opened,
                 QStringList{QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/Quarbel_FR.htm")
                                 .toString(QUrl::FullyEncoded)
                             + "#pivotrak"});
        // Where the desktop cannot show it, the window of our own, in French.
        platform.shell_open_result = false;
        // The same action again, now with a platform that reports failure: this is what makes the
        // help window exist for the checks that follow.
        window->findChild<QAction *>("MenuHelpContents")->trigger();
        QVERIFY(window->help_window());
        QCOMPARE(window->help_window()->windowTitle(), QString("Pivotrak - Aide"));
        QCOMPARE(window->help_window()->page(), QCoreApplication::applicationDirPath() + "/Quarbel_FR.htm");
        QVERIFY(window->help_window()->TextBrowserHelp->toPlainText().contains("Pivotrak, le programme de rotor"));
        // A path that does not exist brings up the message in place of a page. The text is looked
        // up under the window class's context, because this class's own context would not find
        // that translation; %1 becomes the path.
        window->help_window()->show_page("/nowhere/Quarbel_FR.htm", QString(), window->help_window()->windowTitle(),
                                         QCoreApplication::translate("quarbel::PivotrakWindow",
                                                                     "The help page %1 was not found."));
        QCOMPARE(window->help_window()->TextBrowserHelp->toPlainText(),
                 QString("La page d'aide /nowhere/Quarbel_FR.htm est introuvable."));
        window->findChild<QAction *>("MenuAbout")->trigger();
        // The box can be found here because the action returns while it is open; a box that
        // blocked until closed would hang the test. The settings dialog below relies on the same.
        auto *about = window->findChild<QMessageBox *>("AboutBox");
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QString("À propos de Pivotrak"));
        QVERIFY2(about->text().contains("<p>Licence\u00a0: GNU GPL, version 3 ou ultérieure</p>"),
                 qPrintable(about->text()));

        window->findChild<QAction *>("MenuSettings")->trigger();
        auto *dialog = window->findChild<SettingsDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Liaison au rotor"));
    }

    // The link's own messages and description come in French too, and so
    // does the trouble of a server that is not running.
    void frenchLinkMessages()
    {
        QCOMPARE(install_pivotrak_translations(*qApp), QString("fr"));
        QTemporaryDir folder;
        PivotrakSettings s;
        s.link = PivotrakSettings::Pst;
        // The empty host puts the link into its error state at once. It also explains the
        // description expected below, "vers :12000", with nothing before the colon; the port is
        // not set in this test.
        s.pst_host = "";
        // The process number keeps the name from matching a server that happens to run beside the
        // test.
        s.server = QString("Absent%1").arg(QCoreApplication::applicationPid());
        QVERIFY(save_settings(folder.filePath("Pivotrak.ini"), s));
        PivotrakWindow window(folder.path(), "PivotrakFrenchLink");
        QCOMPARE(window.settings().link, PivotrakSettings::Pst);  // precondition: the file was read
        QCOMPARE(window.findChild<QLabel *>("LabelLinkState")->text(),
                 QString("erreur\u00a0: Aucun hôte n'est choisi pour le programme de rotor."));
        QCOMPARE(window.findChild<QLabel *>("LabelLink")->text(), QString("PstRotator UDP vers :12000"));
        const HamlibLink hamlib({2, "127.0.0.1:1", 9600});
        QCOMPARE(hamlib.description(), QString("Modèle Hamlib 2 sur 127.0.0.1:1"));
        // Polled, since the server's state may reach the label only after events have been
        // handled.
        QTRY_COMPARE(window.findChild<QLabel *>("LabelServerState")->text(),
                     QString("Le serveur %1 ne fonctionne pas ; en attente de son démarrage.").arg(s.server));
    }

    // The help and the version of the command line, without a display, in
    // the language of the environment.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("usage");  // Qt's own line, from Qt's translations
        QTest::addColumn<QString>("version");
        const QString french = "Tourne le rotor d'antenne vers l'azimut donné par Quarbel.";
        const QString english = "Turns the antenna rotator to the azimuth Quarbel gives.";
        const QString usage_fr = "Utilisation : Pivotrak [options]";
        const QString usage_en = "Usage: Pivotrak [options]";
        const QString version_fr =
            "Pivotrak " QUARBEL_VERSION "\n"
            "Licence\u00a0: GNU GPL, version 3 ou ultérieure <https://www.gnu.org/licenses/gpl.html>.\n"
            "Ceci est un logiciel libre\u00a0: vous pouvez le modifier et le redistribuer.\n"
            "Il n'y a AUCUNE GARANTIE, dans la mesure permise par la loi.\n";
        const QString version_en =
            "Pivotrak " QUARBEL_VERSION "\n"
            "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
        QTest::newRow("LANGUAGE fr") << QStringList{"LANGUAGE=fr", "LANG=C.UTF-8"} << french << usage_fr << version_fr;
        QTest::newRow("LANG fr_FR") << QStringList{"LANG=fr_FR.UTF-8"} << french << usage_fr << version_fr;
        // LC_MESSAGES outranks LANG, and the Canadian territory still gets the general French
        // texts.
        QTest::newRow("LC_MESSAGES fr_CA") << QStringList{"LANG=C.UTF-8", "LC_MESSAGES=fr_CA.UTF-8"} << french
                                           << usage_fr << version_fr;
        // The list is tried in order: German has no translation, so the next entry, French, is
        // used.
        QTest::newRow("LANGUAGE de then fr") << QStringList{"LANGUAGE=de:fr", "LANG=de_DE.UTF-8"} << french
                                             << usage_fr << version_fr;
        // English counts as found although it is the language of the source texts, so the search
        // stops there and neither the later fr nor the French LANG is used.
        QTest::newRow("LANGUAGE en then fr") << QStringList{"LANGUAGE=en:fr", "LANG=fr_FR.UTF-8"} << english
                                             << usage_en << version_en;
        QTest::newRow("C") << QStringList{"LANG=C.UTF-8"} << english << usage_en << version_en;
        QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << english << usage_en << version_en;
    }
    void commandLine()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, described);
        QFETCH(QString, usage);
        QFETCH(QString, version);
        // Starts empty instead of copying the test's own environment, whose LANGUAGE=fr would
        // otherwise decide every row.
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        // Split at the first equals sign: "LANGUAGE=de:fr" gives the name LANGUAGE and the value
        // "de:fr".
        for (const QString &pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        const auto run = [&](const QString &option) {
            QProcess program;
            program.setProcessEnvironment(env);  // no DISPLAY, no QT_QPA_PLATFORM
            program.start(QCoreApplication::applicationDirPath() + "/Pivotrak", {option});
            // A timeout, a crash or a non-zero exit code comes back as text beginning "failed: ",
            // which then shows up in the comparison that uses it.
            if (!program.waitForFinished(10000) || program.exitStatus() != QProcess::NormalExit
                || program.exitCode() != 0)
                return QString("failed: ") + program.errorString();
            return QString::fromUtf8(program.readAllStandardOutput());
        };
        const QStringList lines = run("--help").split('\n');
        // The usage line is translated by Qt's own catalogue, so a missing package is reported by
        // name here and not as a puzzling mismatch below.
        QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm"),
                 "Qt's French translation (Debian qt6-translations-l10n) is needed");
        // A missing line reads as an empty string, so short output fails the comparison and does
        // not index out of range.
        QCOMPARE(lines.value(0), usage);
        QCOMPARE(lines.value(1), described);
        QCOMPARE(run("--version"), version);
    }
};

QTEST_MAIN(TestPivotrakLanguage)
#include "tst_pivotrak_language.moc"
