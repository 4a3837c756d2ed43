// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>

class QWidget;

namespace quarbel {

// The clean compass card, 68 x 68 px, centre (34, 34): white disc in a thick
// black ring on a purple square, N E S W, a dot every 30 degrees, a grey screw
// head in each corner. It carries no needle.
QImage make_dial_picture();

// The program's icon: the card with its needle to the north-east.
QImage program_icon();

// The same drawings made `pixels` wide, as vectors, with a device pixel
// ratio of pixels / 68: painted in the card's own coordinates (centre 34,
// 34) they fill the image, and shown at 68 x 68 they are sharp on a screen
// of that ratio. At 68 px they are the pictures above.
QImage dial_picture_at(int pixels);
QImage program_icon_at(int pixels);

// The icon for a label `size` px square on `label`'s screen, drawn at that
// screen's pixel ratio.
QImage icon_for(const QWidget *label, int size);

// End of the needle drawn from the centre for an azimuth in degrees: the
// card is 68 px wide and the needle 22 px long. Uses 3.14159 for pi, as the
// card has always been drawn.
QPoint needle_end(long double azimuth);

} // namespace quarbel
