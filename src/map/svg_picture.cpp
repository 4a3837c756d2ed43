// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/svg_picture.h"

#include <QPainter>
#include <QSvgGenerator>

namespace quarbel {

void writeSvgPicture(QIODevice &device, int size, const QString &title, const QString &description,
                     const PaintArea &paint)
{
    const QRectF area(0, 0, size, size);
    QSvgGenerator svg;
    svg.setOutputDevice(&device);
    svg.setSize(QSize(size, size));
    svg.setViewBox(area);
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter p(&svg);
    paint(p, area);
    p.end();
}

} // namespace quarbel
