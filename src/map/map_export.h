// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The map written to files and printers with Qt's own writers.

#include "desktop/print_output.h"
#include "map/map_painter.h"

#include <QString>

#include <functional>

namespace quarbel {

// Writes an SVG picture of size x size pixels on device (the arguments of
// PrintOutput::writeSvg); false and the reason in error when it cannot.
// The command line links Qt's writer (map/map_svg.h); the program takes it
// from its printing module.
using SvgWriter = std::function<bool(QIODevice &device, int size, const QString &title,
                                     const QString &description, const PaintArea &paint, QString *error)>;

// PNG, SVG (through svg) or PDF by the file's suffix (any case), size x
// size pixels (PDF: points). False and a reason in error if the suffix is
// unknown, the size is outside 16..20000, the SVG writer fails or the file
// cannot be written; a file written before is then left as it was.
bool writeMapFile(const QString &fileName, int size, MapPainter &painter, const MapContent &content,
                  QString *error, const SvgWriter &svg);

// The corner of a printed map: the station's locator, the date and time
// (UTC) and the coastline attribution.
QString mapCornerText(const QString &locator, const QDateTime &when);

} // namespace quarbel
