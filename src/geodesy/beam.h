// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geodesy/beam_core.h"

#include <QStringView>

namespace quarbel {

// station_beam with the locators as the widgets hold them.
BeamResult station_beam(const Coordinates &local, QStringView localLocator, const Coordinates &dx,
                        QStringView dxLocator);

} // namespace quarbel
