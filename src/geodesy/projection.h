// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The azimuthal-equidistant view of the program's sphere from one station: a
// straight line from the centre is the great circle leaving the station at
// that azimuth, and the distance from the centre is the great-circle
// distance.
//
// Units: positions in signed decimal degrees (latitude -90..90, north
// positive; longitude any value, east positive), plane coordinates in km with
// x to the east and y to the north of the centre's meridian (north up).
//
// The sphere's radius is kSphereRadiusKm = 180 * 60 * 1.852 / pi km (one
// minute of arc is one nautical mile), the same sphere the beam uses.
//
// Behaviour at the special places:
//  * the centre maps to (0, 0), and (0, 0) back to the centre;
//  * a pole is an ordinary point unless it is the centre. A centre at a pole
//    is taken as the limit along its own meridian: that meridian points
//    straight down from the north pole (up from the south pole), as a
//    traveller arriving there along it would see it, and a meridian dLambda
//    east of it at 180 - dLambda from the north pole, dLambda from the south
//    pole (GeographicLib's rule, and the beam's);
//  * the antipode of the centre is the whole rim, the circle of radius
//    pi * R = kRimRadiusKm around the centre. forward() maps a point near it
//    to the rim at the azimuth of its great circle, and the antipode itself
//    (latitude exactly opposite, longitude exactly 180 degrees away) to the
//    rim the way over the nearer pole: the top (0, pi * R) from a centre in
//    the northern hemisphere or on the equator, the bottom (0, -pi * R) from
//    one in the southern hemisphere; from a centre at a pole, the other pole
//    goes to the rim where its meridian meets it, as above. The beam gives
//    the same azimuth there. inverse() maps every rim point to the antipode
//    and refuses points outside the rim.

#include "geodesy/sphere.h"

#include <optional>

namespace quarbel {

struct PlanePoint {
    double x = 0;  // km east of the centre's meridian
    double y = 0;  // km north of the centre
};

struct GeoPoint {
    double latitude = 0;   // degrees, -90..90
    double longitude = 0;  // degrees, -180 (included) .. 180 (excluded)
};

// A position made ready for many projections: the sines and cosines of its
// latitude and longitude.
struct UnitPosition {
    double sinLat = 0, cosLat = 1, sinLon = 0, cosLon = 1;
    static UnitPosition of(double latitude, double longitude);
};

class AzimuthalProjection {
public:
    // Centre in signed degrees; longitudes are taken modulo 360.
    AzimuthalProjection(double centreLatitude = 0, double centreLongitude = 0);

    double centreLatitude() const { return m_lat0; }
    double centreLongitude() const { return m_lon0; }

    PlanePoint forward(double latitude, double longitude) const;
    // nullopt for a point farther than the rim (by more than 1 mm).
    std::optional<GeoPoint> inverse(double x, double y) const;
    // forward() for drawing many points: no trigonometry per point but one
    // arc tangent, good to a few centimetres (near the antipode, where the
    // rim position turns on the last digits, to a few metres).
    PlanePoint forward(const UnitPosition &p) const;

    // The same from an azimuth (degrees clockwise from north) and a distance
    // in km: the plane point of a path leaving the centre. Distances beyond
    // pi * R continue on the far side of the centre, as the long path does.
    static PlanePoint alongPath(double azimuth, double distanceKm);

private:
    // Where the antipode itself lies on the rim; the arguments are the sine
    // and cosine of its longitude less the centre's.
    PlanePoint antipodeOnRim(double sinDlon, double cosDlon) const;

    double m_lat0 = 0, m_lon0 = 0;
    double m_sinLat0 = 0, m_cosLat0 = 1, m_sinLon0 = 0, m_cosLon0 = 1;
};

// Sine and cosine of an angle in degrees, exact at multiples of 90.
void sincosDegrees(double degrees, double &s, double &c);

} // namespace quarbel
