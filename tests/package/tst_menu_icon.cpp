// SPDX-License-Identifier: GPL-3.0-or-later
// The menu's icon, drawn from packaging/quarbel.svg (the windows' icon too),
// is the dial's compass card with its needle to the north-east
// (program_icon): compared at the card's own 68 px, colour by colour. Letters
// differ a little between the two renderers' fonts; a changed colour, ring or
// needle does not pass.

#include "beam/dial.h"

#include <QColor>
#include <QImage>
#include <QtTest>

#include <cmath>

using namespace quarbel;

class TestMenuIcon : public QObject {
    Q_OBJECT

private slots:
    void menu_icon_is_the_window_icon()
    {
        const QString path = QStringLiteral(QUARBEL_MENU_ICON);
        QImage menu(path);
        QVERIFY2(!menu.isNull(), qPrintable("cannot read " + path));
        QCOMPARE(menu.size(), QSize(128, 128));
        menu = menu.scaled(68, 68, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32);
        const QImage window = program_icon().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(window.size(), QSize(68, 68));

        double total = 0;
        int different = 0;  // pixels off by more than a quarter of the range
        for (int y = 0; y < 68; ++y) {
            for (int x = 0; x < 68; ++x) {
                const QColor a = menu.pixelColor(x, y), b = window.pixelColor(x, y);
                const double d = (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                                  + std::abs(a.blue() - b.blue()))
                                 / 3.0;
                total += d;
                different += d > 64;
            }
        }
        const double mean = total / (68 * 68);
        QVERIFY2(mean < 4.5, qPrintable(QStringLiteral("mean difference %1 of 255").arg(mean)));
        QVERIFY2(different < 68 * 68 * 22 / 1000,
                 qPrintable(QStringLiteral("%1 pixels differ clearly").arg(different)));
        // The purple square, the white card and the red needle where the window has them.
        QCOMPARE(menu.pixelColor(10, 1).name(), QStringLiteral("#800080"));
        QCOMPARE(menu.pixelColor(20, 34).name(), QStringLiteral("#ffffff"));
        QVERIFY2(menu.pixelColor(44, 24).red() > 200 && menu.pixelColor(44, 24).green() < 60,
                 qPrintable("no red needle at (44, 24): " + menu.pixelColor(44, 24).name()));
    }
};

QTEST_MAIN(TestMenuIcon)
#include "tst_menu_icon.moc"
