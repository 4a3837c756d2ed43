// SPDX-License-Identifier: GPL-3.0-or-later
// The dial and the icons drawn for the screen's pixels: ctest runs this at
// display scales 1 and 2 (QT_SCALE_FACTOR). At 2 the card is drawn as vectors
// at twice its pixels, not the 68 px picture enlarged; at 1 it is the 68 px
// card as always. The icons are the program's SVG picture drawn at the
// screen's ratio, not a bitmap scaled.

#include "beam/beam_panel.h"
#include "beam/dial.h"
#include "shell/info_dialog.h"
#include "support/harness.h"

#include "support/svg_drawn.h"

#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include <cmath>
#include <utility>

using namespace quarbel;

namespace {

qreal asked_scale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                                         : 1.0;
}

// The picture the menu entry installs, drawn straight from its file.
QImage svg_drawn(int pixels, qreal ratio)
{
    return svg_drawn(QStringLiteral(QUARBEL_ICON_SVG), pixels, ratio);
}

} // namespace

class TestDialRatio : public QObject {
    Q_OBJECT

private slots:
    void card_and_needle_at_the_screen_ratio()
    {
        const QByteArray settings = "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=JN18EU\r\n";
        Harness h;
        h.start(&settings);
        h.type_into(h.find<TEdit>("EditDXLocator"), QStringLiteral("FN42AA"));
        auto *dial = h.find<QLabel>("Image1");
        const qreal ratio = dial->devicePixelRatioF();
        QCOMPARE(ratio, asked_scale());  // precondition: the screen's ratio is the one asked for
        QCOMPARE(dial->size(), QSize(68, 68));

        // The card as drawn for these pixels, with the needle of the beam.
        const int pixels = qRound(68 * ratio);
        QImage expected = dial_picture_at(pixels);
        QCOMPARE(expected.size(), QSize(pixels, pixels));
        QCOMPARE(expected.devicePixelRatio(), ratio);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, pixels != 68);
            p.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPoint(34, 34), needle_end(292.0));
        }
        const QImage shown = h.window->beam_panel()->canvas();
        QCOMPARE(shown.size(), QSize(pixels, pixels));
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(dial->pixmap().devicePixelRatio(), ratio);

        if (pixels == 68) {
            // The card's own pixels, as they have always been.
            QCOMPARE(dial_picture_at(68), make_dial_picture());
        } else {
            // Not the 68 px card enlarged: the vector card has detail the
            // enlarged picture has not.
            const QImage enlarged = make_dial_picture().scaled(pixels, pixels, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
            QVERIFY(dial_picture_at(pixels).convertToFormat(QImage::Format_ARGB32)
                    != enlarged.convertToFormat(QImage::Format_ARGB32));
            // The centre, a dot and the ring land where the 68 px card has them.
            const QImage small = make_dial_picture();
            const QImage large = dial_picture_at(pixels);
            for (const QPoint at : {QPoint(34, 34), QPoint(34, 4), QPoint(60, 60), QPoint(4, 30)})
                QCOMPARE(large.pixelColor(at * ratio + QPoint(int(ratio / 2), int(ratio / 2))),
                         small.pixelColor(at));
        }

        // The title panel's icon, 32 px at the screen's ratio.
        auto *title = h.find<QLabel>("ImageTitre");
        QCOMPARE(title->pixmap().devicePixelRatio(), ratio);
        QCOMPARE(title->pixmap().size(), QSize(qRound(32 * ratio), qRound(32 * ratio)));
        // The whole card in it, not a corner of a larger one: the ring at
        // the right edge's middle and the purple square in each corner.
        const QImage icon = title->pixmap().toImage();
        const int side = icon.width();
        QVERIFY2(qGray(icon.pixel(side - 3, side / 2)) < 80,
                 qPrintable(icon.pixelColor(side - 3, side / 2).name()));
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
        {
            // Purple, give or take the smoothing of a scaled picture.
            const QColor c = icon.pixelColor(corner);
            QVERIFY2(std::abs(c.red() - 0x80) < 8 && c.green() < 8 && std::abs(c.blue() - 0x80) < 8,
                     qPrintable(c.name()));
        }
    }

    // The title panel's icon, About's and the windows' icon are the SVG
    // picture drawn for as many pixels as the screen shows of them.
    // The letters sit inside the white disc: a white band runs all round
    // just inside the ring (W and E used to cross into it), in the card the
    // window draws and in the picture the icons come from.
    void letters_clear_of_the_ring()
    {
        const int pixels = 68 * 8;
        const QImage card = dial_picture_at(pixels).convertToFormat(QImage::Format_ARGB32);
        const QImage svg = svg_drawn(pixels, 1);
        QVERIFY(!svg.isNull());
        for (const auto &[name, image] : {std::pair{"card", card}, std::pair{"svg", svg}}) {
            QCOMPARE(image.size(), QSize(pixels, pixels));  // precondition
            // Precondition: the ring is there, black, just outside the band.
            QCOMPARE(image.pixelColor(pixels / 2, qRound(8 * 5.0)).name(), QStringLiteral("#000000"));
            for (int step = 0; step < 720; ++step) {
                const double a = step * M_PI / 360;
                for (const double r : {26.2, 26.7}) {
                    const QPoint at(qRound(8 * (34 + r * std::sin(a))), qRound(8 * (34 - r * std::cos(a))));
                    QVERIFY2(image.pixelColor(at).lightness() > 200,
                             qPrintable(QStringLiteral("%1: dark at %2 degrees, %3 units from the centre")
                                            .arg(QLatin1String(name)).arg(step / 2.0).arg(r)));
                }
            }
        }
    }

    void icons_drawn_from_the_picture_at_the_screen_ratio()
    {
        const QByteArray settings = "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=JN18EU\r\n";
        Harness h;
        h.start(&settings);
        const qreal ratio = h.find<QLabel>("ImageTitre")->devicePixelRatioF();
        QCOMPARE(ratio, asked_scale());  // precondition
        const int pixels = qRound(32 * ratio);
        const QImage expected = svg_drawn(pixels, ratio);
        QVERIFY2(!expected.isNull(), QUARBEL_ICON_SVG);
        // Precondition: the picture, with the card's purple and its needle.
        QCOMPARE(expected.pixelColor(pixels * 12 / 68, 0).name(), QStringLiteral("#800080"));
        QCOMPARE(expected.pixelColor(pixels * 41 / 68, pixels * 27 / 68).name(), QStringLiteral("#ff0000"));

        TFormInfo *about = h.window->info_dialog();
        QVERIFY(about);
        QLabel *about_icon = about->findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(about_icon);
        for (QLabel *label : {h.find<QLabel>("ImageTitre"), about_icon}) {
            QCOMPARE(label->size(), QSize(32, 32));
            QCOMPARE(label->pixmap().devicePixelRatio(), ratio);
            QCOMPARE(label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), expected);
        }
        // The icon the windows carry: the same picture at any size asked.
        for (const int size : {32, 48, 128}) {
            const QPixmap drawn = program_svg_icon().pixmap(QSize(size, size), ratio);
            QCOMPARE(drawn.devicePixelRatio(), ratio);
            QCOMPARE(drawn.toImage().convertToFormat(QImage::Format_ARGB32), svg_drawn(qRound(size * ratio), ratio));
        }
    }
};

QTEST_MAIN(TestDialRatio)
#include "tst_dial_ratio.moc"
