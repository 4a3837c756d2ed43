// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/beam.h"

namespace quarbel {

BeamResult station_beam(const Coordinates &local, QStringView localLocator, const Coordinates &dx,
                        QStringView dxLocator)
{
    // The same rule as the core's: one locator, one station.
    if (!localLocator.isEmpty() && localLocator == dxLocator)
        return {};
    return great_circle_beam(local, dx);
}

} // namespace quarbel
