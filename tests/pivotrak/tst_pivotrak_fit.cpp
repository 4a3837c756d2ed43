// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator program's windows: every text fits and no two controls
// overlap, with the default font and one 25 % larger (the display scale
// from QT_SCALE_FACTOR), in English and in French (LANGUAGE).

#include "pivotrak/hamlib_link.h"
#include "pivotrak/main_window.h"
#include "pivotrak/program.h"
#include "pivotrak/settings.h"
#include "pivotrak/settings_dialog.h"
#include "support/fit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quarbel;

namespace {
constexpr int hamlib_dummy_model = 1;  // Hamlib's dummy rotator
}

class TestPivotrakFit : public QObject {
    Q_OBJECT
    QFont m_font;

private slots:
    void initTestCase()
    {
        m_font = QApplication::font();
        // In the desktop's language: ctest runs this test in French as well.
        QCOMPARE(install_pivotrak_translations(*qApp), qEnvironmentVariable("LANGUAGE"));
    }
    void cleanup() { QApplication::setFont(m_font); }

    void windows_fit_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("default font") << 1.0;
        QTest::newRow("font 25 % larger") << 1.25;
    }
    void windows_fit()
    {
        QFETCH(qreal, fontScale);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * fontScale);
        QApplication::setFont(font);
        QTemporaryDir folder;
        // Hamlib's dummy rotator, in the process.
        PivotrakSettings s;
        s.hamlib = {hamlib_dummy_model, QString(), 9600};
        // A server that does not run: its trouble shows under its name, a
        // line that wraps.
        s.server = QStringLiteral("Absent%1").arg(QCoreApplication::applicationPid());
        QVERIFY(save_settings(folder.filePath(QStringLiteral("Pivotrak.ini")), s));
        // A service name of its own: another test serving beside it changes nothing here.
        auto window = std::make_unique<PivotrakWindow>(
            folder.path(), QStringLiteral("PivotrakFit%1").arg(QCoreApplication::applicationPid()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Measured once the font has reached every control and the layouts
        // followed it.
        QTRY_COMPARE(window->findChild<QLabel *>(QStringLiteral("LabelLink"))->font().pointSizeF(),
                     font.pointSizeF());
        auto *trouble = window->findChild<QLabel *>(QStringLiteral("LabelServerState"));
        QTRY_VERIFY(trouble->isVisible());
        QVERIFY(trouble->text().contains(s.server));
        QTest::qWait(100);
        window->layout()->activate();

        QStringList found;
        for (const QString &p : fit::problems(window.get()))
            found << QStringLiteral("main window: ") + p;
        window->findChild<QAction *>(QStringLiteral("MenuSettings"))->trigger();
        auto *dialog = window->findChild<SettingsDialog *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible() && dialog->models_loaded(); }, 20000));
        // The window takes the size the loaded names ask for (its layout
        // settles after the names came).
        auto *model = dialog->findChild<QWidget *>(QStringLiteral("ComboModel"));
        QVERIFY(model);
        QTRY_VERIFY(model->mapTo(dialog, QPoint(model->width(), 0)).x() <= dialog->width());
        for (const QString &p : fit::problems(dialog))
            found << QStringLiteral("settings: ") + p;
        for (const QString &problem : std::as_const(found))
            qInfo("%s", qPrintable(problem));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(found.size())));
    }
};

QTEST_MAIN(TestPivotrakFit)
#include "tst_pivotrak_fit.moc"
