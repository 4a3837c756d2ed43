// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/compass_card.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quarbel {

namespace {

QFont letter_font()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    font.setBold(true);
    return font;
}

const struct {
    QChar letter;
    QPointF at;  // the middle of the letter's box
    // 21.5 units from the centre: the widest letter, W (about 8.5 units of
    // ink), then ends a unit inside the white disc (27), clear of the ring.
} card_letters[] = {{u'N', {34, 12.5}}, {u'E', {55.5, 34}}, {u'S', {34, 55.5}}, {u'W', {12.5, 34}}};

QRectF letter_box(int quarter)
{
    const QPointF at = card_letters[quarter].at;
    return QRectF(at.x() - 6, at.y() - 6, 12, 12);
}

} // namespace

void paint_compass_card(QPainter &p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, compass_card_side, compass_card_side), QColor(0x80, 0x00, 0x80));  // purple square
    const QPointF centre = compass_card_centre;

    // Thick black ring around the white disc (the disc reaches 27 units).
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

    p.setFont(letter_font());
    p.setPen(Qt::black);
    for (int quarter = 0; quarter < 4; ++quarter)
        p.drawText(letter_box(quarter), Qt::AlignCenter, QString(card_letters[quarter].letter));
    p.restore();
}

QRectF compass_letter_rect(int quarter)
{
    // Laid out as drawText centres one line in the letter's box.
    const QFontMetricsF metrics(letter_font());
    const QRectF box = letter_box(quarter);
    const QSizeF line(metrics.horizontalAdvance(card_letters[quarter].letter),
                      metrics.ascent() + metrics.descent());
    return QRectF(box.center() - QPointF(line.width() / 2, line.height() / 2), line);
}

void paint_compass_needle(QPainter &p, QPointF end, qreal width, const QColor &colour, Qt::PenCapStyle cap)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, cap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(compass_card_centre, end);
    p.restore();
}

} // namespace quarbel
