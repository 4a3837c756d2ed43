// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>

class QWidget;

namespace quarbel {

// The clean compass card, 68 x 68 px, centre (34, 34): white disc in a thick
// black ring on a purple square, N E S W, a dot every 30 degrees, a grey screw
// head in each corner. It carries no needle.
QImage make_dial_picture();

// The card with its needle to the north-east, as the program's icon shows
// it (the icon's picture is drawn after it).
QImage program_icon();

// The card made `pixels` wide, as vectors, with a device pixel ratio of
// pixels / 68: painted in the card's own coordinates (centre 34, 34) it
// fills the image, and shown at 68 x 68 it is sharp on a screen of that
// ratio. At 68 px it is the picture above.
QImage dial_picture_at(int pixels);

// The program's icon, the SVG picture built into the program
// (":/icons/quarbel.svg", the one the menu entry shows), drawn by Qt's SVG
// icon engine at whatever size and pixel ratio it is asked for.
QIcon program_svg_icon();

// That icon for a label `size` px square, drawn at the pixel ratio of the
// label's screen.
QPixmap icon_for(const QWidget *label, int size);

// End of the needle drawn from the centre for an azimuth in degrees: the
// card is 68 px wide and the needle 22 px long. Uses 3.14159 for pi, as the
// card has always been drawn.
QPoint needle_end(long double azimuth);

} // namespace quarbel
