// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/heading_dial.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace quarbel {

// Draws a compass card with up to two needles, one for the target azimuth and one for the reported
// heading. The setters store an optional azimuth and ask for a repaint only when it changed; an
// empty one removes its needle. Painting works in card units throughout, and card_transform()
// alone maps them to the widget.
HeadingDial::HeadingDial(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(120, 120);
}

void HeadingDial::set_target(std::optional<double> azimuth)
{
    if (azimuth == m_target)
        return;
    m_target = azimuth;
    update();
}

void HeadingDial::set_heading(std::optional<double> azimuth)
{
    if (azimuth == m_heading)
        return;
    m_heading = azimuth;
    update();
}

QTransform HeadingDial::card_transform() const
{
    const double side = std::min(width(), height());
    QTransform t;
    // The translation comes before the scale so that the margin counts in widget pixels, not card
    // units: at 200 by 120 the side is 120 and the card starts 40 pixels from the left.
    t.translate((width() - side) / 2, (height() - side) / 2);
    t.scale(side / compass_card_side, side / compass_card_side);
    return t;
}

QRectF HeadingDial::point_label_rect(int quarter) const
{
    return card_transform().mapRect(compass_letter_rect(quarter));
}

namespace {

// The longest needle that stays off every letter, in card units, with half a
// unit to spare for the smoothing of its end.
double clear_of_letters()
{
    const QPointF c = compass_card_centre;
    const QRectF n = compass_letter_rect(0), e = compass_letter_rect(1), s = compass_letter_rect(2),
                 w = compass_letter_rect(3);
    return std::min({c.y() - n.bottom(), e.left() - c.x(), s.top() - c.y(), c.x() - w.right()}) - 0.5;
}

QPointF needle_tip(double azimuth, double length)
{
    // Azimuth runs clockwise from north while y grows downwards: 0 gives (0, -length), straight
    // up, and 90 gives (length, 0), to the right.
    const double a = azimuth * M_PI / 180;
    return compass_card_centre + QPointF(std::sin(a) * length, -std::cos(a) * length);
}

} // namespace

void HeadingDial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setTransform(card_transform());
    paint_compass_card(p);

    p.setRenderHint(QPainter::Antialiasing);
    const double target_length = clear_of_letters();
    if (m_target)
        paint_compass_needle(p, needle_tip(*m_target, target_length), 2, target_colour);
    if (m_heading)
        paint_compass_needle(p, needle_tip(*m_heading, target_length * 0.75), 2.6, heading_colour);
    if (m_target || m_heading) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(compass_card_centre, 1.6, 1.6);
    }
}

} // namespace quarbel
