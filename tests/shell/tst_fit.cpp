// Every text of every window fits its control and no two controls overlap,
// in English and in French, with the default font and one 25 % larger; the
// display scale comes from QT_SCALE_FACTOR (the test runs at several).

#include "station/dx_panel.h"
#include "support/fit.h"
#include "support/harness.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using namespace quarbel;

class TestFit : public QObject {
    Q_OBJECT
    QFont m_font;

private slots:
    void initTestCase() { m_font = QApplication::font(); }
    void cleanup() { QApplication::setFont(m_font); }

    void every_window_fits_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::addColumn<bool>("french");
        QTest::addColumn<bool>("station");
        for (const qreal scale : {1.0, 1.25})
            for (const bool french : {false, true})
                for (const bool station : {true, false})
                    QTest::addRow("font x%.2f, %s, %s", scale, french ? "French" : "English",
                                  station ? "station set" : "no station")
                        << scale << french << station;
    }
    void every_window_fits()
    {
        QFETCH(qreal, fontScale);
        QFETCH(bool, french);
        QFETCH(bool, station);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * fontScale);
        QApplication::setFont(font);

        QByteArray settings = french ? "LANGUAGE=FRENCH\r\n" : "LANGUAGE=ENGLISH\r\n";
        if (station)
            settings += "QRA_LOCATOR=JN18EU\r\n";
        Harness h;
        h.start(&settings);
        QCOMPARE(h.window->MenuFrancais->isChecked(), french);
        // A larger font enlarges the window laid out for the default one.
        QVERIFY(h.window->centralWidget()->width() >= qRound(568 * fontScale));
        if (station) {
            // The longest results: a station far away, in miles and kilometres.
            h.type_into(h.find<TEdit>("EditDXLocator"), QStringLiteral("RF80LQ"));
            QVERIFY(h.find<TEdit>("EditDistance")->text().contains(QRegularExpression(QStringLiteral("\\d{5}"))));
        }
        h.window->TimerSecondeTimer();

        QStringList found;
        const auto check = [&found](QWidget *window) {
            QVERIFY(window->isVisible());
            for (const QString &p : fit::problems(window))
                found << window->objectName() + QStringLiteral(": ") + p;
        };
        check(h.window.get());
        // The rotator's path panel, opened by a right click on its button,
        // lies over the DX group by design: its own controls are measured.
        QTest::mousePress(h.find<QPushButton>("BitBtnPivotrak"), Qt::RightButton);
        QWidget *path = h.find<QWidget>("PanelPivotrak");
        QVERIFY(path->isVisible());
        for (const QString &p : fit::problems(h.window.get(), path))
            found << QStringLiteral("PanelPivotrak: ") + p;
        QTest::mouseRelease(h.find<QPushButton>("BitBtnPivotrak"), Qt::RightButton);
        QList<QAction *> commands{h.window->MenuInit, h.window->menuconvert, h.window->MenuAPropos};
        if (auto *map = h.window->findChild<QAction *>(QStringLiteral("MenuMap")))
            commands << map;
        for (QAction *command : commands) {
            command->trigger();
            QWidget *opened = nullptr;
            QTRY_VERIFY((opened = QApplication::activeWindow()) && opened != h.window.get());
            check(opened);
        }
        for (const QString &problem : std::as_const(found))
            qInfo("%s", qPrintable(problem));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(found.size())));
    }
};

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
