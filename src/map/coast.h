// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The coastlines the map fills: GSHHG shorelines at two resolutions, read
// from the program's resource ":/coast.bin" (built by tools/make_coast.py),
// and their outlines as seen from one station.

#include "geodesy/projection.h"

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <optional>
#include <vector>

namespace quarbel {

enum class CoastResolution { Crude, Low };

struct CoastPolygon {
    int level = 1;                 // 1 land, 2 lake, 3 island in a lake, 4 pond
    std::vector<GeoPoint> points;  // a closed ring; the last point joins the first
    std::vector<UnitPosition> units;  // the same, ready for projection
};

class Coastlines {
public:
    // The built-in coastlines, read once; empty (and a warning printed) if
    // the resource is damaged.
    static const Coastlines &builtIn();
    // nullopt and a reason for anything but a well-formed file.
    static std::optional<Coastlines> read(const QByteArray &data, QString *error = nullptr);

    const std::vector<CoastPolygon> &polygons(CoastResolution resolution) const
    {
        return resolution == CoastResolution::Crude ? m_crude : m_low;
    }

    // For the corner of printed maps and the About box.
    static QString attribution();

private:
    std::vector<CoastPolygon> m_crude, m_low;
};

// The outlines in the plane, km with y to the north; one path per level,
// each to be filled with the odd-even rule. A ring that holds the antipode
// is given as the rim with the ring cut out of it.
struct ProjectedCoast {
    QPainterPath level[4];
    // The plane bounds of the land rings (islands included) under 300 km
    // across: drawn no smaller than a dot, so that they show as land.
    std::vector<QRectF> smallLand;
};

ProjectedCoast projectCoast(const std::vector<CoastPolygon> &polygons,
                            const AzimuthalProjection &projection);

// Appends the ring to path, in the plane of projection, as a closed
// outline: edges that the projection stretches (passing near the antipode)
// are followed along their great circle.
void addProjectedRing(QPainterPath &path, const CoastPolygon &ring,
                      const AzimuthalProjection &projection);

} // namespace quarbel
