// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace quarbel {

// The compass card both programs show, drawn as vectors on a grid of its own
// 68 x 68 units, centre (34, 34): a white disc in a thick black ring on a
// purple square, N E S W, a dot every 30 degrees between the letters, a grey
// screw head in each corner. The painter's transform places and scales it (a
// unit is a pixel of the 68 px card); the card covers its whole square and
// carries no needle. Safe on any thread once the application object exists
// (it draws text).
inline constexpr int compass_card_side = 68;
inline constexpr QPointF compass_card_centre{34, 34};
void paint_compass_card(QPainter &painter);

// Where a point of the compass (0 N, 1 E, 2 S, 3 W) is written on the card,
// in card units: the line the letter is laid out on (its advance wide, its
// font's ascent and descent high), which holds the whole glyph.
QRectF compass_letter_rect(int quarter);

// The card's needle: a red line `width` units wide with flat ends, from the
// centre to `end` (card units). Antialiasing is the painter's, as set by the
// caller.
inline const QColor compass_needle_colour{Qt::red};
void paint_compass_needle(QPainter &painter, QPointF end, qreal width = 2,
                          const QColor &colour = compass_needle_colour, Qt::PenCapStyle cap = Qt::FlatCap);

} // namespace quarbel
