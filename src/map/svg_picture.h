// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's SVG writer, linked into the command line and the printing module
// (never into the program: see desktop/print_output.h).

#include "desktop/print_output.h"

namespace quarbel {

// size x size pixels on device, the view box the same square; title and
// description written as they are.
void writeSvgPicture(QIODevice &device, int size, const QString &title, const QString &description,
                     const PaintArea &paint);

} // namespace quarbel
