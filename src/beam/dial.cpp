// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/dial.h"

#include "controls/compass_card.h"
#include "geodesy/numbers.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <future>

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

struct DialPictures {
    QImage card;
    QImage icon;
};

DialPictures draw_dial_pictures()
{
    DialPictures pictures;
    pictures.card = draw_dial_picture();
    pictures.icon = draw_program_icon(pictures.card);
    return pictures;
}

// Drawn once a run: the card and the icon are asked for by the dial, the
// window's title panel, the About box and the application icon; each gets a
// copy, which shares the pixels until it draws on them. A QImage, unlike a
// QPixmap, may be drawn away from the window's thread.
const std::shared_future<DialPictures> &dial_pictures()
{
    static const std::shared_future<DialPictures> pictures =
        std::async(std::launch::async, draw_dial_pictures).share();
    return pictures;
}

} // namespace

void start_drawing_dial_pictures()
{
    // Text drawn away from the window's thread needs the application object.
    Q_ASSERT(QCoreApplication::instance());
    (void)dial_pictures();
}

QImage make_dial_picture()
{
    return dial_pictures().get().card;
}

QImage program_icon()
{
    return dial_pictures().get().icon;
}

QImage dial_picture_at(int pixels)
{
    if (pixels == 68)
        return make_dial_picture();
    return draw_dial_picture(qMax(1, pixels));
}

QImage program_icon_at(int pixels)
{
    if (pixels == 68)
        return program_icon();
    // Smaller than the card's own size (the icons' 32 px, 64 at scale 2) it
    // is the card scaled down: a painter draws no finer than one pixel a unit.
    if (pixels < 68)
        return program_icon().scaled(qMax(1, pixels), qMax(1, pixels), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
    return draw_program_icon(draw_dial_picture(pixels));
}

QImage icon_for(const QWidget *label, int size)
{
    const qreal ratio = label->devicePixelRatioF();
    QImage icon = program_icon_at(qMax(1, qRound(size * ratio)));
    icon.setDevicePixelRatio(ratio);
    return icon;
}

QPoint needle_end(long double azimuth)
{
    const long double a = azimuth * 3.14159L / 180;
    const long double x = round_half_even(34 + 22 * std::sin(a));
    const long double y = round_half_even(34 - 22 * std::cos(a));
    return QPoint(int(x), int(y));
}

} // namespace quarbel
