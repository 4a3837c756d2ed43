// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the great-circle map of one station on any paint device: the window,
// an image, an SVG or PDF file, a printer. The map fills the largest square
// that fits the given rectangle; the rim is the antipode.

#include "geodesy/projection.h"
#include "geodesy/sun.h"
#include "map/coast.h"

#include <QDateTime>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

class QPainter;

namespace quarbel {

// The words the map writes, in the user's language.
struct MapWords {
    QString antipode = QStringLiteral("antipode");
    QString shortPath = QStringLiteral("Short path");
    QString longPath = QStringLiteral("Long path");
    QString heading = QStringLiteral("Rotator heading");
    QString twilight = QStringLiteral("Civil twilight");
    QString night = QStringLiteral("Night");
};

// What one picture of the map shows.
struct MapContent {
    double centreLatitude = 0;   // the local station, signed degrees
    double centreLongitude = 0;
    QString centreLabel;         // its locator
    std::optional<GeoPoint> dx;  // the DX station, if its position is complete
    QString dxLabel;             // its locator or prefix
    std::optional<double> rotatorHeading;  // degrees, as the rotator reports it
    std::optional<double> beamAzimuth;     // an azimuth set without a DX station (degrees)
    std::optional<QDateTime> sunTime;      // grey line for this instant; none without
    QString cornerText;          // bottom left (exports and prints); none if empty
    // The bearing ring's letters for 0, 90, 180 and 270 degrees, in the
    // user's language (four characters).
    QString cardinals = QStringLiteral("NESW");
    bool miles = false;          // rings and their labels in miles of 1.609 km, else km
    MapWords words;
};

// A text on the map and the box it takes, in device coordinates.
struct MapLabel {
    enum class Kind { Bearing, Legend, Corner, Centre, Dx, Antipode, Ring };
    Kind kind = Kind::Ring;
    QString text;
    QRectF box;
};

// Every text of the map as it is drawn in area: the bearing ring's, the
// legend's and the corner's boxes first, then the centre's and the DX
// station's locators, "antipode" and the rings' distances, each moved to
// the first of its places that no earlier box covers.
QList<MapLabel> mapLabels(const QRectF &area, const MapContent &content,
                          const AzimuthalProjection &projection);

// The pixel size of the map's labels: in proportion to the map, 13 px on
// an 800 px map (never under 11 px from 400 px up).
int mapLabelPixels(const QRectF &square);

// The distance rings: radii in km, and their labels ("5000 km", "3000 mi"),
// every 5000 km or 3000 miles short of the rim.
struct DistanceRing {
    double radiusKm = 0;
    QString label;
};
QList<DistanceRing> distanceRings(bool miles);

// The bearing ring on the rim, in device coordinates of the map square:
// one tick every 10 degrees of azimuth, longer every 30, starting on the
// rim and pointing away from the centre; labels every 30 degrees.
struct BearingTick {
    double azimuth = 0;  // degrees, 0..350
    QPointF inner;       // on the rim
    QPointF outer;       // beyond it
};
QList<BearingTick> bearingTicks(const QRectF &area);

// Distance in km from the centre to the terminator along an azimuth
// (degrees), for a centre whose projection shows the sun's subsolar point
// at plane point subsolar.
double terminatorDistance(PlanePoint subsolar, double azimuth);

// How dark the sky is where the sun stands `elevation` degrees above the
// horizon: 0 by day, a light shade in civil twilight (0 to -6 degrees),
// a darker one at night. Alpha 0..255 of the night colour.
int nightAlpha(double elevation);

// The night side, in the plane of the projection (km, y north), for the
// given sun: filled with the odd-even rule. terminator receives the line
// between day and night.
QPainterPath nightSide(const AzimuthalProjection &projection, const SunPosition &sun,
                       QPainterPath *terminator = nullptr);

class MapPainter {
public:
    explicit MapPainter(CoastResolution resolution = CoastResolution::Low);

    // Projects the coastlines, graticule and rings for a new centre; nothing
    // when the centre is unchanged.
    void setCentre(double latitude, double longitude);
    const AzimuthalProjection &projection() const { return m_projection; }

    // Everything that changes with the centre or the minute: sea, land,
    // night, graticule, rings, rim.
    void paintBackground(QPainter &painter, const QRectF &area, const MapContent &content);
    // Everything that changes with the DX station or the rotator: centre
    // mark, paths, DX point, rotator heading.
    void paintOverlay(QPainter &painter, const QRectF &area, const MapContent &content) const;
    void paintCorner(QPainter &painter, const QRectF &area, const MapContent &content) const;
    // The azimuth scale around the rim (part of the background).
    static void paintBearingRing(QPainter &painter, const QRectF &area, const MapContent &content);
    // The legend of lines and shades, in the square's top left corner.
    static void paintLegend(QPainter &painter, const QRectF &square, const MapContent &content);
    // All of it, centre set from content first.
    void paint(QPainter &painter, const QRectF &area, const MapContent &content);

    // The square the map occupies in area, and the mapping from plane km to
    // device coordinates there (and back).
    static QRectF mapSquare(const QRectF &area);
    static QTransform planeToDevice(const QRectF &area);

private:
    CoastResolution m_resolution;
    AzimuthalProjection m_projection;
    bool m_projected = false;
    ProjectedCoast m_coast;
    QList<QPolygonF> m_graticule;  // meridians and parallels, plane km
};

} // namespace quarbel
