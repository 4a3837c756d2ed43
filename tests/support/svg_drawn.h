// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// The SVG picture at `path` drawn straight from its file, `pixels` square,
// to be shown at `ratio` pixels a unit: what an icon drawn from it must
// equal. A null image when the file is no picture.
inline QImage svg_drawn(const QString &path, int pixels, qreal ratio)
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return QImage();
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    p.end();
    image.setDevicePixelRatio(ratio);
    return image.convertToFormat(QImage::Format_ARGB32);
}
