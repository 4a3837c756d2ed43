// SPDX-License-Identifier: GPL-3.0-or-later
// The window opens inside the screen: ctest runs this test on small
// virtual screens (offscreen:configfile=screens/*.json) at display scales
// 1 and 2 (and 2 with a font DPI of 144), in English and in French
// (LANGUAGE); PIVOTRAK_SCREEN says the screen's size in device pixels.

#include "pivotrak/main_window.h"
#include "pivotrak/program.h"
#include "pivotrak/settings.h"
#include "support/fit.h"

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quarbel;

class TestPivotrakScreen : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    void windowInsideScreen()
    {
        const QStringList wanted = qEnvironmentVariable("PIVOTRAK_SCREEN").split('x');
        QCOMPARE(wanted.size(), 2);
        qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
        // A font DPI above the screen's 96 scales the window's pixels too.
        if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
            scale *= qEnvironmentVariableIntValue("QT_FONT_DPI") / 96.0;
        QScreen *screen = QGuiApplication::primaryScreen();
        // Precondition: the virtual screen is the one asked for, in the
        // window's own (scaled) pixels.
        QCOMPARE(screen->geometry().size(),
                 QSize(qRound(wanted[0].toInt() / scale), qRound(wanted[1].toInt() / scale)));

        // The desktop's language, as the program takes it.
        QCOMPARE(install_pivotrak_translations(*qApp), qEnvironmentVariable("LANGUAGE"));

        QTemporaryDir folder;
        PivotrakSettings s;
        s.hamlib = {1, QString(), 9600};  // Hamlib's dummy rotator, in the process
        QVERIFY(save_settings(folder.filePath("Pivotrak.ini"), s));
        auto window = std::make_unique<PivotrakWindow>(folder.path(), "PivotrakScreen");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect available = screen->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QString("window %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        // ... and every text still fits in it.
        const QStringList problems = fit::problems(window.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TestPivotrakScreen)
#include "tst_pivotrak_screen.moc"
