// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The map's files with Qt's SVG writer linked in, for the command line (the
// program takes that writer from its printing module instead).

#include "map/map_export.h"

namespace quarbel {

// writeMapFile with the linked SVG writer.
bool writeMapFile(const QString &fileName, int size, MapPainter &painter, const MapContent &content,
                  QString *error);

} // namespace quarbel
