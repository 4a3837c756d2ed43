// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/heading_dial.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quarbel {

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

namespace {

const char *const point_names[] = {"N", "E", "S", "W"};

QFont letter_font(const QFont &font)
{
    QFont f = font;
    f.setBold(true);
    return f;
}

double card_radius(const QSize &size)
{
    return std::min(size.width(), size.height()) / 2.0 - 4;
}

// Distance from the centre to the middle of the letters.
double letter_distance(double radius, const QFontMetricsF &metrics)
{
    return radius - 10 - metrics.height() * 0.6;
}

} // namespace

QRectF HeadingDial::point_label_rect(int quarter) const
{
    const QFontMetricsF metrics(letter_font(font()));
    const double r = letter_distance(card_radius(size()), metrics);
    const double a = quarter * M_PI / 2;
    const QSizeF letter(metrics.horizontalAdvance(QLatin1String(point_names[quarter])), metrics.ascent());
    const QPointF middle(width() / 2.0 + std::sin(a) * r, height() / 2.0 - std::cos(a) * r - 1);
    return QRectF(middle - QPointF(letter.width() / 2, letter.height() / 2), letter);
}

void HeadingDial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = card_radius(size());
    p.translate(width() / 2.0, height() / 2.0);

    p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QPointF(0, 0), radius, radius);

    // A tick every 30 degrees, the four points of the compass named.
    const QFont f = letter_font(font());
    p.setFont(f);
    const QFontMetricsF metrics(f);
    for (int deg = 0; deg < 360; deg += 30) {
        const double a = deg * M_PI / 180.0;
        const double s = std::sin(a), c = -std::cos(a);
        const double inner = deg % 90 == 0 ? radius - 10 : radius - 6;
        p.drawLine(QPointF(s * inner, c * inner), QPointF(s * radius, c * radius));
        if (deg % 90 == 0) {
            // Drawn with its baseline under the box point_label_rect gives.
            const QRectF box = point_label_rect(deg / 90).translated(-width() / 2.0, -height() / 2.0);
            p.drawText(QPointF(box.left(), box.bottom()), QLatin1String(point_names[deg / 90]));
        }
    }

    // The needles end short of the ring of letters, so that one pointing at
    // a letter leaves it readable.
    const double widest = std::max({metrics.ascent(), metrics.horizontalAdvance(QLatin1String("W")),
                                    metrics.horizontalAdvance(QLatin1String("N"))});
    const double clear = letter_distance(radius, metrics) - widest / 2 - 3;

    auto needle = [&](double azimuth, const QColor &colour, double length, double width) {
        p.save();
        p.rotate(azimuth);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), QPointF(0, -length));
        p.restore();
    };
    const double target_length = std::max(clear - 1.5, 10.0);  // 1.5: the round cap
    if (m_target)
        needle(*m_target, target_colour, target_length, 3);
    if (m_heading)
        needle(*m_heading, heading_colour, std::max(target_length - 10, 6.0), 4);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::WindowText));
    p.drawEllipse(QPointF(0, 0), 3, 3);
}

} // namespace quarbel
