// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/dial.h"

#include "controls/compass_card.h"
#include "geodesy/numbers.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace quarbel {

namespace {

QImage draw_dial_picture(int pixels = 68)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixels / double(compass_card_side));
    image.fill(QColor(0x80, 0x00, 0x80));  // the card's purple to its last pixel
    QPainter p(&image);
    paint_compass_card(p);
    p.end();
    return image;
}

QImage draw_program_icon(const QImage &card)
{
    QImage icon = card;
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    paint_compass_needle(p, needle_end(45), 3, compass_needle_colour, Qt::RoundCap);
    return icon;
}

// Drawn once a run, when first asked for, for the dial at its own 68 px;
// each gets a copy, which shares the pixels until it draws on them.
const QImage &dial_picture()
{
    static const QImage picture = draw_dial_picture();
    return picture;
}

} // namespace

QImage make_dial_picture()
{
    return dial_picture();
}

QImage program_icon()
{
    return draw_program_icon(make_dial_picture());
}

QImage dial_picture_at(int pixels)
{
    if (pixels == 68)
        return make_dial_picture();
    return draw_dial_picture(qMax(1, pixels));
}

QIcon program_svg_icon()
{
    return QIcon(QStringLiteral(":/icons/quarbel.svg"));
}

QPixmap icon_for(const QWidget *label, int size)
{
    return program_svg_icon().pixmap(QSize(size, size), label->devicePixelRatioF());
}

QPoint needle_end(long double azimuth)
{
    const long double a = azimuth * 3.14159L / 180;
    const long double x = round_half_even(34 + 22 * std::sin(a));
    const long double y = round_half_even(34 - 22 * std::cos(a));
    return QPoint(int(x), int(y));
}

} // namespace quarbel
