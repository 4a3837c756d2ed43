/*
 * Paints a compass card scaled to the widget, with up to two needles laid over it. The setters
 * store an azimuth and ask for a repaint only when it differs, and an empty value hides its
 * needle. One paint event draws everything from those two fields, with the origin at the card's
 * centre and angles growing clockwise from the top.
 */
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

void HeadingDial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double radius = side / 2 - 4;
    p.translate(width() / 2.0, height() / 2.0);

    p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QPointF(0, 0), radius, radius);

    // A tick every 30 degrees, the four points of the compass named.
    const char *names[] = {"N", "E", "S", "W"};
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QFontMetricsF metrics(f);
    for (int deg = 0; deg < 360; deg += 30) {
        const double a = deg * M_PI / 180.0;
        // Screen y grows downwards, so the cosine is negated to put 0 at the top; 90 degrees gives
        // s = 1, c = 0, the right edge.
        const double s = std::sin(a), c = -std::cos(a);
        const double inner = deg % 90 == 0 ? radius - 10 : radius - 6;
        p.drawLine(QPointF(s * inner, c * inner), QPointF(s * radius, c * radius));
        if (deg % 90 == 0) {
            const QString name = QLatin1String(names[deg / 90]);
            const double r = radius - 10 - metrics.height() * 0.6;
            const QSizeF size(metrics.horizontalAdvance(name), metrics.ascent());
            p.drawText(QPointF(s * r - size.width() / 2, c * r + size.height() / 2 - 1), name);
        }
    }

    auto needle = [&](double azimuth, const QColor &colour, double length, double width) {
        p.save();
        p.rotate(azimuth);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), QPointF(0, -length));
        p.restore();
    };
    if (m_target)
        needle(*m_target, target_colour, radius - 14, 3);
    // Drawn last and 10 pixels shorter, so the tip of the target needle still shows when both
    // point the same way.
    if (m_heading)
        needle(*m_heading, heading_colour, radius - 24, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::WindowText));
    p.drawEllipse(QPointF(0, 0), 3, 3);
}

} // namespace quarbel
