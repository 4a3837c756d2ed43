// SPDX-License-Identifier: GPL-3.0-or-later
// Pivotrak's drawings on a screen of the ratio ctest asks for (QT_SCALE_FACTOR
// 1 and 2). Its dial is Quarbel's compass card: its pixels are those of the
// card Quarbel's dial shows at the same size, to the last one. Its icon is
// its SVG picture drawn for the screen's pixels, not a bitmap scaled.

#include "beam/dial.h"
#include "controls/compass_card.h"
#include "pivotrak/hamlib_link.h"
#include "pivotrak/heading_dial.h"
#include "pivotrak/main_window.h"
#include "pivotrak/settings.h"

#include "support/svg_drawn.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <algorithm>
#include <cstdlib>

using namespace quarbel;

namespace {

qreal asked_scale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                                         : 1.0;
}

int count_colour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The picture the menu entry installs, drawn straight from its file.
QImage svg_drawn(int pixels, qreal ratio)
{
    return svg_drawn(QStringLiteral(PIVOTRAK_ICON_SVG), pixels, ratio);
}

} // namespace

class TestPivotrakRatio : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    // Quarbel's dial is 68 px; Pivotrak's is larger, so its card is scaled:
    // at Quarbel's size, at twice it and at its own usual size.
    void pivotrak_shows_quarbels_card_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("tolerance");  // per colour channel, of 255
        QTest::newRow("68 px, Quarbel's") << 68 << 0;
        QTest::newRow("136 px") << 136 << 0;
        // Scaled by 160/68 on the widget and then by the screen's ratio, where
        // Quarbel's picture is scaled once: the edges' smoothing may round
        // the other way.
        QTest::newRow("160 px, Pivotrak's") << 160 << 4;
    }
    void pivotrak_shows_quarbels_card()
    {
        QFETCH(int, side);
        QFETCH(int, tolerance);
        HeadingDial dial;
        dial.setMinimumSize(0, 0);
        dial.resize(side, side);
        const qreal ratio = dial.devicePixelRatioF();
        QCOMPARE(ratio, asked_scale());  // precondition: the screen's ratio is the one asked for
        const QImage pivotrak = dial.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int pixels = qRound(side * ratio);
        QCOMPARE(pivotrak.size(), QSize(pixels, pixels));

        // The card Quarbel draws for a dial of that many pixels.
        const QImage quarbel = dial_picture_at(pixels).convertToFormat(QImage::Format_ARGB32);
        // Precondition: a card, not an empty picture: purple, black and white.
        QVERIFY(count_colour(quarbel, qRgb(0x80, 0x00, 0x80)) > pixels * pixels / 10);
        QVERIFY(count_colour(quarbel, qRgb(0, 0, 0)) > pixels * pixels / 10);
        QVERIFY(count_colour(quarbel, qRgb(0xff, 0xff, 0xff)) > pixels * pixels / 3);
        int different = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < pixels; ++y) {
            for (int x = 0; x < pixels; ++x) {
                const QRgb a = pivotrak.pixel(x, y), b = quarbel.pixel(x, y);
                const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (off > tolerance && different++ == 0)
                    first = QPoint(x, y);
            }
        }
        if (different != 0) {
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3): %4 against %5")
                                 .arg(different).arg(first.x()).arg(first.y())
                                 .arg(pivotrak.pixelColor(first).name(QColor::HexArgb),
                                      quarbel.pixelColor(first).name(QColor::HexArgb))));
        }
    }

    // With a target, Pivotrak's needle is the card's own red needle, drawn
    // on the card; the heading's needle is its own, blue.
    void needles_on_the_card()
    {
        HeadingDial dial;
        dial.resize(160, 160);
        dial.set_target(90);
        QImage image = dial.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = dial.devicePixelRatioF();
        // Half-way along the needle to the east, on the white disc (the
        // needles end short of the letter E, 37 px from the centre here).
        const QPoint middle = QPointF(80 + 20, 80).toPoint() * ratio;
        QCOMPARE(image.pixelColor(middle), compass_needle_colour);
        QCOMPARE(HeadingDial::target_colour, compass_needle_colour);
        dial.set_heading(90);
        image = dial.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.pixelColor(middle), HeadingDial::heading_colour);
        // The red tip beyond the shorter blue needle.
        const QPoint tip = QPointF(80 + 33, 80).toPoint() * ratio;
        QCOMPARE(image.pixelColor(tip), compass_needle_colour);
    }

    // The window's icon and About's, at the sizes a title bar, a task
    // switcher and the box ask for.
    void icon_drawn_from_the_picture_at_the_screen_ratio()
    {
        QTemporaryDir folder;
        PivotrakSettings s;
        s.hamlib = {1, QString(), 9600};  // Hamlib's dummy rotator, in the process
        QVERIFY(save_settings(folder.filePath(QStringLiteral("Pivotrak.ini")), s));
        PivotrakWindow window(folder.path(), QStringLiteral("PivotrakRatio%1").arg(QCoreApplication::applicationPid()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal ratio = window.devicePixelRatioF();
        QCOMPARE(ratio, asked_scale());  // precondition
        // Precondition: the picture, with its teal square and red arrow.
        const QImage picture = svg_drawn(qRound(48 * ratio), ratio);
        QVERIFY2(!picture.isNull(), PIVOTRAK_ICON_SVG);
        QCOMPARE(picture.pixelColor(qRound(12 * ratio), 0).name(), QStringLiteral("#005f6b"));

        for (const int size : {32, 48, 128}) {
            const QPixmap drawn = window.windowIcon().pixmap(QSize(size, size), ratio);
            QCOMPARE(drawn.devicePixelRatio(), ratio);
            QCOMPARE(drawn.toImage().convertToFormat(QImage::Format_ARGB32), svg_drawn(qRound(size * ratio), ratio));
        }

        window.findChild<QAction *>(QStringLiteral("MenuAbout"))->trigger();
        auto *box = window.findChild<QMessageBox *>(QStringLiteral("AboutBox"));
        QVERIFY(box);
        QCOMPARE(box->iconPixmap().devicePixelRatio(), ratio);
        QCOMPARE(box->iconPixmap().toImage().convertToFormat(QImage::Format_ARGB32), picture);
        box->close();
    }
};

QTEST_MAIN(TestPivotrakRatio)
#include "tst_pivotrak_ratio.moc"
