// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/map_svg.h"

#include "map/svg_picture.h"

namespace quarbel {

bool writeMapFile(const QString &fileName, int size, MapPainter &painter, const MapContent &content,
                  QString *error)
{
    const SvgWriter linked = [](QIODevice &device, int side, const QString &title, const QString &description,
                                const PaintArea &paint, QString *) {
        writeSvgPicture(device, side, title, description, paint);
        return true;
    };
    return writeMapFile(fileName, size, painter, content, error, linked);
}

} // namespace quarbel
