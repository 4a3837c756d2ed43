// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quarbel {

// Whether the X display `display` (":0"; empty: no display) has a top-level
// window titled exactly `title`, by its _NET_WM_NAME or else its WM_NAME.
// Works with a window manager (the windows it manages and the frames it puts
// around them) and without one (the children of the root windows). No
// display, or one that cannot be reached, has no window.
bool x11_window_exists(const QString &title, const QByteArray &display);

} // namespace quarbel
