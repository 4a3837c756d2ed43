// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/dial.h"

#include "geodesy/numbers.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace quarbel {

namespace {

QImage draw_dial_picture(int pixels = 68)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixels / 68.0);
    image.fill(QColor(0x80, 0x00, 0x80));  // purple square
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(34, 34);

    // Thick black ring around the white disc (the disc reaches 27 px).
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 32, 32);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 27, 27);

    // Screw heads in the corners.
    p.setBrush(QColor(0xa0, 0xa0, 0xa0));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.8));
    for (const QPointF corner : {QPointF(4, 4), QPointF(64, 4), QPointF(4, 64), QPointF(64, 64)}) {
        p.drawEllipse(corner, 2.6, 2.6);
        p.drawLine(corner + QPointF(-1.8, 0), corner + QPointF(1.8, 0));
    }

    // A dot every 30 degrees between the cardinal letters.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int deg = 30; deg < 360; deg += 30) {
        if (deg % 90 == 0)
            continue;
        const double a = deg * M_PI / 180;
        p.drawEllipse(QPointF(34 + 23 * std::sin(a), 34 - 23 * std::cos(a)), 1.3, 1.3);
    }

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const struct {
        const char *letter;
        QPointF at;
    } letters[] = {{"N", {34, 11}}, {"E", {58, 34}}, {"S", {34, 57}}, {"W", {10, 34}}};
    for (const auto &l : letters) {
        const QRectF box(l.at.x() - 6, l.at.y() - 6, 12, 12);
        p.drawText(box, Qt::AlignCenter, QString::fromLatin1(l.letter));
    }
    p.end();
    return image;
}

QImage draw_program_icon(const QImage &card)
{
    QImage icon = card;
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPoint(34, 34), needle_end(45));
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

// Drawn once a run, when first asked for: the card and the icon are asked
// for by the dial, the window's title panel, the About box and the
// application icon; each gets a copy, which shares the pixels until it
// draws on them.
const DialPictures &dial_pictures()
{
    static const DialPictures pictures = draw_dial_pictures();
    return pictures;
}

} // namespace

QImage make_dial_picture()
{
    return dial_pictures().card;
}

QImage program_icon()
{
    return dial_pictures().icon;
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
