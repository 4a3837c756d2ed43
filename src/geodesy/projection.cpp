// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/projection.h"

#include "geodesy/exact_sum.h"

#include <cmath>

namespace quarbel {

namespace {

// Longitude difference reduced to -180..180 (exact in degrees).
double reduced(double degrees)
{
    const double r = std::remainder(degrees, 360.0);
    return r == -180 ? 180 : r;
}

} // namespace

void sincosDegrees(double degrees, double &s, double &c)
{
    // Reduce to -45..45 around a multiple of 90 so that the quadrants, and
    // the zeros of sine and cosine there, come out exact.
    // degrees - 90 q is exact (the two are within a factor of two of each
    // other), so this is as exact as remquo and much faster.
    const double q = std::nearbyint(degrees / 90);
    const long long quadrant = (long long)q;
    double r = (degrees - q * 90) * kRadiansPerDegree;
    const double sr = std::sin(r), cr = std::cos(r);
    switch ((unsigned long long)quadrant & 3u) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
    }
    // Avoid negative zeros leaking into atan2's quadrant choice.
    s += 0.0;
    c += 0.0;
}

AzimuthalProjection::AzimuthalProjection(double centreLatitude, double centreLongitude)
    : m_lat0(centreLatitude), m_lon0(reduced(centreLongitude))
{
    sincosDegrees(m_lat0, m_sinLat0, m_cosLat0);
    sincosDegrees(m_lon0, m_sinLon0, m_cosLon0);
}

UnitPosition UnitPosition::of(double latitude, double longitude)
{
    UnitPosition u;
    sincosDegrees(latitude, u.sinLat, u.cosLat);
    sincosDegrees(longitude, u.sinLon, u.cosLon);
    return u;
}

PlanePoint AzimuthalProjection::antipodeOnRim(double sinDlon, double cosDlon) const
{
    // From a pole, the limit along the point's meridian: azimuth 180 - dLambda
    // from the north pole, dLambda from the south pole.
    if (m_cosLat0 == 0)
        return PlanePoint{kRimRadiusKm * sinDlon, -m_sinLat0 * kRimRadiusKm * cosDlon};
    // Elsewhere over the nearer pole.
    return PlanePoint{0, m_lat0 < 0 ? -kRimRadiusKm : kRimRadiusKm};
}

PlanePoint AzimuthalProjection::forward(const UnitPosition &p) const
{
    const double sinD = p.sinLon * m_cosLon0 - p.cosLon * m_sinLon0;
    const double cosD = p.cosLon * m_cosLon0 + p.sinLon * m_sinLon0;
    const double east = sinD * p.cosLat;
    const double north = m_cosLat0 * p.sinLat - m_sinLat0 * p.cosLat * cosD;
    const double up = m_sinLat0 * p.sinLat + m_cosLat0 * p.cosLat * cosD;
    const double sinArc = std::sqrt(east * east + north * north);
    if (sinArc == 0)
        return up > 0 ? PlanePoint{0, 0} : antipodeOnRim(sinD, cosD);
    const double scale = kSphereRadiusKm * std::atan2(sinArc, up) / sinArc;
    return PlanePoint{scale * east, scale * north};
}

PlanePoint AzimuthalProjection::forward(double latitude, double longitude) const
{
    // Near the antipode the rim position turns on the last digits of the
    // differences to it, so they are formed exactly: with extended digits in
    // long double (exact for a longitude near 180 less one of like size,
    // which is what the antipode has), where a long double is a double by
    // an exact two-sum (offset_from_opposite_meridian below).
    const long double dlonExact = std::remainder((long double)longitude - m_lon0, 360.0L);
    const double dlon = dlonExact == -180 ? 180 : double(dlonExact);
    double sinLat, cosLat, sinDlon, cosDlon;
    sincosDegrees(latitude, sinLat, cosLat);
    sincosDegrees(dlon, sinDlon, cosDlon);

    // Components of the point in the centre's east/north/up frame. The north
    // component is written as a small difference that keeps its relative
    // accuracy: near the centre around the centre, near the antipode around
    // the antipode (where the direction decides where on the rim it lands).
    double east = sinDlon * cosLat;
    const double up = m_sinLat0 * sinLat + m_cosLat0 * cosLat * cosDlon;
    double north;
    if (up >= 0) {
        double sinD, cosD, sinHalf, cosHalf;
        sincosDegrees(latitude - m_lat0, sinD, cosD);
        sincosDegrees(dlon / 2, sinHalf, cosHalf);
        north = sinD + 2 * m_sinLat0 * cosLat * sinHalf * sinHalf;
    } else {
        // dlon = 180 + d: cos(dlon) = -cos d, 1 - cos d = 2 sin^2(d/2).
        double d;
        if constexpr (kLongDoubleIsDouble)
            d = offset_from_opposite_meridian(longitude, m_lon0);
        else
            d = double(dlonExact > 0 ? dlonExact - 180 : dlonExact + 180);
        double sinS, cosS, sinHalf, cosHalf;
        sincosDegrees(double((long double)latitude + m_lat0), sinS, cosS);
        sincosDegrees(d / 2, sinHalf, cosHalf);
        north = sinS - 2 * m_sinLat0 * cosLat * sinHalf * sinHalf;
        double sinSmall, cosSmall;
        sincosDegrees(d, sinSmall, cosSmall);
        east = -sinSmall * cosLat;  // sin(180 + d)
    }
    const double sinArc = std::hypot(east, north);
    const double arc = std::atan2(sinArc, up);  // 0..pi
    const double radius = kSphereRadiusKm * arc;
    if (sinArc == 0)
        return up > 0 ? PlanePoint{0, 0} : antipodeOnRim(sinDlon, cosDlon);
    return PlanePoint{radius * east / sinArc, radius * north / sinArc};
}

std::optional<GeoPoint> AzimuthalProjection::inverse(double x, double y) const
{
    const double rho = std::hypot(x, y);
    if (rho > kRimRadiusKm + 1e-6)
        return std::nullopt;
    const double arc = std::fmin(rho / kSphereRadiusKm, kPi);
    const double sinArc = std::sin(arc), cosArc = std::cos(arc);
    const double east = rho > 0 ? sinArc * x / rho : 0;
    const double north = rho > 0 ? sinArc * y / rho : 0;
    // Back to the frame whose x axis points at the centre's meridian on the
    // equator, z at the north pole.
    const double px = cosArc * m_cosLat0 - north * m_sinLat0;
    const double py = east;
    const double pz = cosArc * m_sinLat0 + north * m_cosLat0;
    GeoPoint p;
    p.latitude = std::atan2(pz, std::hypot(px, py)) / kRadiansPerDegree;
    p.longitude = (px == 0 && py == 0) ? m_lon0 : reduced(m_lon0 + std::atan2(py, px) / kRadiansPerDegree);
    if (p.longitude == 180)
        p.longitude = -180;
    return p;
}

PlanePoint AzimuthalProjection::alongPath(double azimuth, double distanceKm)
{
    double d = std::fmod(distanceKm, 2 * kRimRadiusKm);
    if (d < 0)
        d += 2 * kRimRadiusKm;
    if (d > kRimRadiusKm) {  // past the antipode: coming back on the other side
        d = 2 * kRimRadiusKm - d;
        azimuth += 180;
    }
    double s, c;
    sincosDegrees(azimuth, s, c);
    return PlanePoint{d * s, d * c};
}

} // namespace quarbel
