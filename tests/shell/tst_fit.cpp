// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of every window fits its control and no two controls overlap,
// in English and in French, with the default font and one 25 % larger; the
// display scale comes from QT_SCALE_FACTOR (the test runs at several), and
// a window made smaller for a small screen keeps its proportions.

#include "geodesy/degrees.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "station/dx_panel.h"
#include "support/fit.h"
#include "support/harness.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace quarbel;

class TestFit : public QObject {
    Q_OBJECT
    QFont m_font;

private slots:
    void initTestCase() { m_font = QApplication::font(); }
    void cleanup() { QApplication::setFont(m_font); }

    // The widest status line the program can write: the widest locator,
    // each number with three decimals and a minus sign kept behind its letter
    // (the form the settings keep for a negative value), in both languages.
    void status_line_fits_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::addColumn<bool>("french");
        for (const qreal scale : {1.0, 1.25})
            for (const bool french : {false, true})
                QTest::addRow("font x%.2f, %s", scale, french ? "French" : "English") << scale << french;
    }
    void status_line_fits()
    {
        QFETCH(qreal, fontScale);
        QFETCH(bool, french);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * fontScale);
        QApplication::setFont(font);
        const QByteArray language = french ? "LANGUAGE=FRENCH\r\n" : "LANGUAGE=ENGLISH\r\n";

        // The letters measured in the status line's own font.
        QFont lineFont;
        {
            Harness h;
            h.start(&language);
            lineFont = h.find<QLabel>("LabelEtatLocal")->parentWidget()->font();
        }
        const QFontMetrics fm(lineFont);
        auto widest = [&fm](const QString &letters) {
            QChar best = letters[0];
            for (const QChar c : letters)
                if (fm.horizontalAdvance(c) > fm.horizontalAdvance(best))
                    best = c;
            return QString(best);
        };
        const QString letters18 = QStringLiteral("ABCDEFGHIJKLMNOPQR");
        const QString digits = QStringLiteral("0123456789");
        const QString letters24 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");
        const QChar separator = decimal_separator();

        // A six-character locator gives the position, written signed behind
        // N and E: the widest longitude part and latitude part are found
        // apart, each over every square.
        QString lonPart[3], latPart[3];
        for (const bool lon : {true, false}) {
            int best = -1;
            for (const QChar a : letters18)
                for (const QChar b : digits)
                    for (const QChar c : letters24) {
                        const QChar chars[6] = {lon ? a : u'A', lon ? u'A' : a, lon ? b : u'0',
                                                lon ? u'0' : b, lon ? c : u'A', lon ? u'A' : c};
                        const QString locator(chars, 6);
                        const Coordinates p = locator_to_position(locator);
                        const long double value = lon ? (p.east ? p.longitude : -p.longitude)
                                                      : (p.north ? p.latitude : -p.latitude);
                        const int width = fm.horizontalAdvance(QString(a) + b + c)
                            + fm.horizontalAdvance(format_degrees(value, separator));
                        if (width > best) {
                            best = width;
                            (lon ? lonPart : latPart)[0] = a;
                            (lon ? lonPart : latPart)[1] = b;
                            (lon ? lonPart : latPart)[2] = c;
                        }
                    }
        }
        const QString six = lonPart[0] + latPart[0] + lonPart[1] + latPart[1] + lonPart[2] + latPart[2];
        const Coordinates sixAt = locator_to_position(six);
        auto hemisphere = [&](QChar letter, long double magnitude, bool positive) {
            return letter + format_degrees(positive ? magnitude : -magnitude, separator);
        };
        // A shorter locator keeps the lines' own values: the largest the
        // settings take, signed, with the wider letters.
        const QString widestDigit = widest(digits);
        const QString five = widest(letters18) + widest(letters18) + widestDigit + widestDigit + widest(letters24);
        const bool nines = fm.horizontalAdvance(QStringLiteral("89.999")) >= fm.horizontalAdvance(QStringLiteral("90.000"));
        const QString latitude = widest(QStringLiteral("NS")) + (nines ? QStringLiteral("-89.999") : QStringLiteral("-90.000"));
        const QString longitude = widest(QStringLiteral("EW")) + (nines ? QStringLiteral("-179.999") : QStringLiteral("-180.000"));
        struct Case {
            QString locator, latitude, longitude;
        };
        const QList<Case> cases{
            {six, hemisphere(u'N', sixAt.latitude, sixAt.north), hemisphere(u'E', sixAt.longitude, sixAt.east)},
            {five, latitude, longitude},
            // The example of a western station kept with its minus sign.
            {QStringLiteral("FN20XR"), QStringLiteral("N40.729"), QStringLiteral("E-74.042")},
        };
        const QString prefix = french ? QStringLiteral("QRA local = ") : QStringLiteral("Local QRA = ");
        QStringList found;
        for (const Case &c : cases) {
            const QByteArray settings = language + "QRA_LOCATOR=" + c.locator.toLatin1() + "\r\nLATTITUDE="
                + c.latitude.toLatin1() + "\r\nLONGITUDE=" + c.longitude.toLatin1() + "\r\n";
            Harness h;
            h.start(&settings);
            QCOMPARE(h.find<QLabel>("LabelEtatLocal")->text(),
                     prefix + c.locator + QStringLiteral(" / ") + c.latitude + QStringLiteral(" / ") + c.longitude);
            for (const QString &p : fit::problems(h.window.get()))
                found << p;
        }
        for (const QString &problem : std::as_const(found))
            qInfo("%s", qPrintable(problem));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(found.size())));
    }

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
        // A larger font enlarges the window laid out for the default one,
        // as far as the screen has room; the window lies inside the screen.
        const QRect area = h.window->screen()->availableGeometry();
        const qreal systemScale = qMax(1.0, QFontInfo(QApplication::font()).pixelSize() / 12.0);
        if (area.width() - 16 >= qRound(568 * systemScale) && area.height() - 40 >= qRound(330 * systemScale))
            QVERIFY(h.window->centralWidget()->width() >= qRound(568 * fontScale));
        QVERIFY2(area.contains(h.window->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6").arg(h.window->frameGeometry().x())
                                .arg(h.window->frameGeometry().y()).arg(h.window->frameGeometry().width())
                                .arg(h.window->frameGeometry().height()).arg(area.width()).arg(area.height())));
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
            // Wholly inside the screen, as the main window.
            if (!area.contains(opened->frameGeometry()))
                found << QStringLiteral("%1 at %2,%3 %4x%5 outside the screen").arg(opened->objectName())
                             .arg(opened->frameGeometry().x()).arg(opened->frameGeometry().y())
                             .arg(opened->frameGeometry().width()).arg(opened->frameGeometry().height());
        }
        for (const QString &problem : std::as_const(found))
            qInfo("%s", qPrintable(problem));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(found.size())));
    }

    // A window made smaller for a small screen keeps its design: every
    // control's place, size and font shrink alike, measured against the
    // same window on a screen with room for it (this program again, on a
    // large virtual screen, at the same display scale and font).
    void scaled_in_proportion_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("default font") << 1.0;
        QTest::newRow("font 25 % larger") << 1.25;
    }
    void scaled_in_proportion()
    {
        QFETCH(qreal, fontScale);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * fontScale);
        QApplication::setFont(font);
        const QByteArray settings = "LANGUAGE=FRENCH\r\nQRA_LOCATOR=JN18EU\r\n";
        Harness h;
        h.start(&settings);
        const QString dump = qEnvironmentVariable("FIT_DESIGN_DUMP");
        if (!dump.isEmpty()) {
            QFile out(dump);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::number(h.window->centralWidget()->width()) + '\n');
            for (const auto &[name, c] : controls(h.window.get()).asKeyValueRange())
                out.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n").arg(name).arg(c.pixels).arg(c.rect.x())
                              .arg(c.rect.y()).arg(c.rect.width()).arg(c.rect.height()).toUtf8());
            return;
        }
        const QRect area = h.window->screen()->availableGeometry();
        QVERIFY(area.contains(h.window->frameGeometry()));

        QTemporaryDir folder;
        QProcess design;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=" FIT_LARGE_SCREEN));
        env.insert(QStringLiteral("FIT_DESIGN_DUMP"), folder.filePath(QStringLiteral("design")));
        design.setProcessEnvironment(env);
        design.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("scaled_in_proportion:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(design.waitForFinished(60000));
        QVERIFY2(design.exitCode() == 0, design.readAllStandardOutput().constData());
        QFile in(folder.filePath(QStringLiteral("design")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = in.readAll().split('\n');
        const int designWidth = lines[0].toInt();
        // Precondition: the large screen holds the window at its font's scale.
        QVERIFY(designWidth >= 568);
        const qreal ratio = qreal(h.window->centralWidget()->width()) / designWidth;

        const QMap<QString, Control> shown = controls(h.window.get());
        QStringList found;
        int compared = 0;
        for (const QByteArray &line : lines.mid(1)) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 6)
                continue;
            const QString name = QString::fromUtf8(f[0]);
            if (!shown.contains(name)) {
                found << name + QStringLiteral(" missing");
                continue;
            }
            ++compared;
            const Control &c = shown[name];
            const int pixels = qRound(f[1].toInt() * ratio);
            if (qAbs(c.pixels - pixels) > 1)
                found << QStringLiteral("%1: font of %2 px, %3 in proportion").arg(name).arg(c.pixels).arg(pixels);
            // Each edge where the design's falls at this scale.
            const int left = f[2].toInt(), top = f[3].toInt();
            const int edges[4] = {left, top, left + f[4].toInt(), top + f[5].toInt()};
            const int shownEdges[4] = {c.rect.left(), c.rect.top(), c.rect.left() + c.rect.width(),
                                       c.rect.top() + c.rect.height()};
            for (int e = 0; e < 4; ++e)
                if (qAbs(shownEdges[e] - qRound(edges[e] * ratio)) > 2 + (e == 2 ? c.textRoom : 0))
                    found << QStringLiteral("%1: edge %2 at %3, %4 in proportion")
                                 .arg(name).arg(e).arg(shownEdges[e]).arg(qRound(edges[e] * ratio));
        }
        QVERIFY(compared > 20);
        for (const QString &problem : std::as_const(found))
            qInfo("%s", qPrintable(problem));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(found.size())));
    }

private:
    struct Control {
        int pixels;  // of its font
        QRect rect;  // in the window
        // A label as wide as its text: fonts come in whole pixels, and the
        // text's width can be off its proportion by half a pixel in 11.
        int textRoom = 0;
    };
    // The visible controls of a window by name, those whose name is their own.
    static QMap<QString, Control> controls(QWidget *window)
    {
        QMap<QString, Control> found;
        QSet<QString> twice;
        for (QWidget *w : fit::leaves(window, window)) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.contains(u' '))
                continue;
            if (found.contains(name))
                twice.insert(name);
            Control c{QFontInfo(w->font()).pixelSize(), QRect(w->mapTo(window, QPoint(0, 0)), w->size())};
            if (auto *label = qobject_cast<QLabel *>(w); label && label->width() == label->sizeHint().width())
                c.textRoom = label->width() / 20 + 1;
            found.insert(name, c);
        }
        for (const QString &name : std::as_const(twice))
            found.remove(name);
        return found;
    }
};

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
