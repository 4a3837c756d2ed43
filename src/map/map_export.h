#pragma once

// The map written to files and printers with Qt's own writers.

#include "map/map_painter.h"

#include <QString>

namespace quarbel {

// PNG, SVG or PDF by the file's suffix (any case), size x size pixels (PDF:
// points). False and a reason in error if the suffix is unknown, the size
// is outside 16..20000 or the file cannot be written.
bool writeMapFile(const QString &fileName, int size, MapPainter &painter, const MapContent &content,
                  QString *error);

// The corner of a printed map: the station's locator, the date and time
// (UTC) and the coastline attribution.
QString mapCornerText(const QString &locator, const QDateTime &when);

} // namespace quarbel
