// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/beam_core.h"
#include "geodesy/exact_sum.h"

#include <cmath>

namespace quarbel {

namespace {

// A field value with its hemisphere flag applied.
double signed_double(long double magnitude, bool positive)
{
    return positive ? double(magnitude) : -double(magnitude);
}

// Whether the DX station lies westward along the shorter way: dLambda between
// -pi and 0, or above pi (it is not normalised and lies between -2 pi and
// 2 pi). 0, pi, -pi and anything from -pi down count as eastward. Decided on
// the extended radian values, so that the boundary cases (a longitude
// difference of exactly 180 degrees, over a pole) fall as they always have.
bool westward(const Coordinates &local, const Coordinates &dx)
{
    const long double dLambda = dx.signed_longitude() * kPiLong / 180 - local.signed_longitude() * kPiLong / 180;
    return (dLambda > -kPiLong && dLambda < 0) || dLambda > kPiLong;
}

// 360 - A for a westward station gives 360 where A is 0 or too small to
// move it off 360 (a station due north, the north pole itself): that
// bearing is north, 0.
long double below_360(long double azimuth)
{
    return azimuth >= 360 ? azimuth - 360 : azimuth;
}

// The DX station on the local meridian or the opposite one (a longitude
// difference of exactly 0, 180 or 360 degrees) lies due north or due south;
// the formulas leave a rounding hair of about 1e-14 degree either side,
// which 360 - A turns into 360.0 on the display.
template <typename Real>
Real meridian_bearing(Real longitudeDifference, Real azimuth)
{
    const Real m = longitudeDifference;
    if (m == 0 || m == 180 || m == 360)
        return azimuth < 90 ? 0 : 180;
    return azimuth;
}

// The antipode as the map sees it: the two positions in double, the
// latitudes opposite and the longitudes 180 degrees apart. With extended
// digits the longitude difference is taken in long double, which is exact
// for two longitudes of like size (not for one below about 0.1 degree
// against one near 180, where what has always been decided is kept); where
// a long double is a double, by an exact two-sum.
bool exactly_antipodal(const Coordinates &local, const Coordinates &dx)
{
    const double lat1 = double(local.signed_latitude()), lat2 = double(dx.signed_latitude());
    const double lon1 = double(local.signed_longitude()), lon2 = double(dx.signed_longitude());
    if constexpr (kLongDoubleIsDouble) {
        return lat2 == -lat1 && offset_from_opposite_meridian(lon2, lon1) == 0;
    } else {
        const long double dLambda = static_cast<long double>(lon2) - static_cast<long double>(lon1);
        return lat2 == -lat1 && std::fabs(std::remainder(dLambda, 360.0L)) == 180;
    }
}

// Within a centimetre of the antipode, where a long double is a double:
// the arc there is pi less about 1e-9, which a double near pi cannot hold,
// so the half-angle formula has no digits left for the direction. It is
// taken instead from the offsets from the antipode, formed exactly in
// degrees: every great circle from the local station reaches the antipode
// with its starting tangent, so a DX station a north and b east of it
// (b in degrees of longitude, a cos phi in length) lies along azimuth
// atan2(-b cos phi1, a), to within the offset's size in radians. Returns
// false when the DX station is farther than that, in latitude or in
// longitude (near a pole a small distance can be a large b, for which the
// plane of the offsets no longer holds), or at a pole (due north or south,
// whatever its longitude).
bool near_antipode_azimuth(const Coordinates &local, const Coordinates &dx, long double &azimuth)
{
    const double lat1 = double(local.signed_latitude()), lat2 = double(dx.signed_latitude());
    const double north = lat1 + lat2;  // exact near the antipode (Sterbenz)
    const double b = offset_from_opposite_meridian(double(dx.signed_longitude()), double(local.signed_longitude()));
    if (!(std::fabs(lat2) < 90 && std::fabs(north) < 1e-7 && std::fabs(b) < 1e-7))  // degrees: 1.1 cm
        return false;
    const double east = b * std::cos(lat1 * kRadiansPerDegree);
    double a = std::atan2(-east, north) * kDegreesPerRadian;  // -180..180
    if (a < 0)
        a += 360;
    azimuth = below_360(a) + 0.0L;  // no -0
    return true;
}

} // namespace

// The same beam in extended precision by the half-angle formula, for the two
// places where the direction is degenerate: a station at a pole (or beyond,
// which no field should let through), where every way is south or north, and
// the DX station within millimetres of the local station's antipode, where
// every way is as short. What the program has always shown there is kept
// (where a long double is a double, within a centimetre of the antipode
// the exact offsets of near_antipode_azimuth give it).
BeamResult great_circle_beam_extended(const Coordinates &local, const Coordinates &dx)
{
    const long double phi1 = local.signed_latitude() * kPiLong / 180;
    const long double lambda1 = local.signed_longitude() * kPiLong / 180;
    const long double phi2 = dx.signed_latitude() * kPiLong / 180;
    const long double lambda2 = dx.signed_longitude() * kPiLong / 180;

    // x = sin phi1 sin phi2 + cos phi1 cos phi2 cos dLambda is the cosine of the
    // arc. Formed that way, 1 - x (short paths) and 1 + x (near the antipode)
    // lose most of their digits to cancellation, and the azimuth below inherits
    // the error of d (over 1e-5 degree for stations a few kilometres apart, or
    // from each other's antipode). Both factors are built instead from sums of
    // squares, the haversines of the arc to the DX station and to its antipode:
    //   (1 - x) / 2 = sin^2(dPhi / 2) + cos phi1 cos phi2 sin^2(dLambda / 2)
    //   (1 + x) / 2 = sin^2(sPhi / 2) + cos phi1 cos phi2 cos^2(dLambda / 2)
    // with dPhi = phi2 - phi1 and sPhi = phi1 + phi2.
    const long double halfDLambda = (lambda2 - lambda1) / 2;
    const long double cosProduct = std::cos(phi1) * std::cos(phi2);
    const long double sinHalfDiff = std::sin((phi2 - phi1) / 2);
    const long double sinHalfSum = std::sin((phi1 + phi2) / 2);
    const long double sinHalfDL = std::sin(halfDLambda);
    const long double cosHalfDL = std::cos(halfDLambda);
    const long double oneMinusXHalf = sinHalfDiff * sinHalfDiff + cosProduct * sinHalfDL * sinHalfDL;
    const long double onePlusXHalf = sinHalfSum * sinHalfSum + cosProduct * cosHalfDL * cosHalfDL;
    const long double x = onePlusXHalf - oneMinusXHalf;
    // (1 + x)(1 - x), kept from going a rounding hair below 0 at the poles.
    const long double span = std::fmax(0.0L, 4 * onePlusXHalf * oneMinusXHalf);
    const long double d = std::atan2(std::sqrt(span), x);

    BeamResult result;
    result.distance_km = d * 180 * kNauticalMileKm * 60 / kPiLong;
    if (result.distance_km < 0.001L) {
        result.azimuth = 0;
        return result;
    }
    // At a pole the station's longitude names its meridian, and the azimuth
    // is the limit along it: the one from a hair away from the pole, so
    // that it neither jumps there nor differs from the map. From the north
    // pole its meridian leaves due south and the DX meridian lies at
    // 180 - dLambda, from the south pole at dLambda. The formula below has
    // no direction there (cos phi1 is 0).
    const long double dLambdaDegrees = dx.signed_longitude() - local.signed_longitude();
    if (std::fabs(local.signed_latitude()) == 90) {
        const long double r = std::remainder(dLambdaDegrees, 360.0L);  // exact, -180..180
        const long double azimuth = local.signed_latitude() > 0 ? 180 - r : (r < 0 ? r + 360 : r);
        result.azimuth = below_360(azimuth) + 0.0L;  // no -0
        return result;
    }
    if (exactly_antipodal(local, dx)) {
        result.azimuth = local.signed_latitude() < 0 ? 180 : 0;
        return result;
    }
    if constexpr (kLongDoubleIsDouble) {
        if (near_antipode_azimuth(local, dx, result.azimuth))
            return result;
    }

    // Half-angle form of cos A = (sin phi2 - sin phi1 cos d) / (cos phi1 sin d),
    // which keeps its accuracy for short paths:
    //   t = sin^2(A / 2) = (sin(phi1 + d) - sin phi2) / (2 cos phi1 sin d).
    // On short paths the two sines nearly cancel, and near due north or south
    // A = 2 asin(sqrt t) magnifies every error of t; their difference is taken
    // as the equal product 2 cos(S / 2) sin(D / 2), with S = phi1 + phi2 + d
    // and D = phi1 - phi2 + d, which has no cancellation.
    const long double denominator = 2 * std::cos(phi1) * std::sin(d);
    long double t = 0;
    if (denominator != 0) {
        const long double sineDifference =
            2 * std::cos((phi1 + phi2 + d) / 2) * std::sin(((phi1 - phi2) + d) / 2);
        t = sineDifference / denominator;
        if (!std::isfinite(t))
            t = 0;
    }
    if (t > 1)
        t = 1;
    long double A = t > 0 ? 2 * std::asin(std::sqrt(t)) : 0;
    A = A * 180 / kPiLong;
    A = meridian_bearing(std::fabs(dLambdaDegrees), A);

    const long double dLambda = lambda2 - lambda1;  // -2pi .. 2pi, not normalised
    if ((dLambda > -kPiLong && dLambda < 0) || dLambda > kPiLong)
        result.azimuth = below_360(360 - A);
    else
        result.azimuth = A;
    return result;
}


BeamResult great_circle_beam(const Coordinates &local, const Coordinates &dx)
{
    // In double: the forms below lose nothing to cancellation, so their
    // absolute error stays near 1e-16 of a radian (a nanometre on the ground)
    // everywhere, which extended precision would not improve on what is shown.
    const double lat1 = signed_double(local.latitude, local.north);
    const double lat2 = signed_double(dx.latitude, dx.north);
    const double dLambdaDegrees =
        signed_double(dx.longitude, dx.east) - signed_double(local.longitude, local.east);
    if (!(std::fabs(lat1) < 90 && std::fabs(lat2) < 90))
        return great_circle_beam_extended(local, dx);
    const double phi1 = lat1 * kRadiansPerDegree;
    const double phi2 = lat2 * kRadiansPerDegree;
    const double halfDLambda = dLambdaDegrees * (kRadiansPerDegree / 2);

    const double s1 = std::sin(phi1), c1 = std::cos(phi1), s2 = std::sin(phi2), c2 = std::cos(phi2);
    const double sh = std::sin(halfDLambda), ch = std::cos(halfDLambda);

    // The direction to the DX station in the local frame: east and north
    // components of the arc, y = cos phi2 sin dLambda and
    // x = cos phi1 sin phi2 - sin phi1 cos phi2 cos dLambda. Formed that way,
    // x loses its digits to cancellation for near points and near the
    // antipode; it is taken instead, with 1 - cos dLambda = 2 sin^2(dLambda/2)
    // and 1 + cos dLambda = 2 cos^2(dLambda/2), as
    //   x = sin(phi2 - phi1) + 2 sin phi1 cos phi2 sin^2(dLambda/2)
    //   x = sin(phi1 + phi2) - 2 sin phi1 cos phi2 cos^2(dLambda/2),
    // whichever has the smaller second term.
    const double sh2 = sh * sh, ch2 = ch * ch;
    const double y = c2 * (2 * sh * ch);
    const double twoS1C2 = 2 * s1 * c2;
    const double nearForm = (s2 * c1 - c2 * s1) + twoS1C2 * sh2;
    const double farForm = (s1 * c2 + c1 * s2) - twoS1C2 * ch2;
    const double x = sh2 <= ch2 ? nearForm : farForm;
    // Cosine of the arc; it matters only away from both ends, where its own
    // rounding is harmless.
    const double z = s1 * s2 + c1 * c2 * (ch2 - sh2);
    const double sinD = std::sqrt(x * x + y * y);
    if (sinD < 1e-9 && z < 0)
        return great_circle_beam_extended(local, dx);  // 6 mm or less from the antipode
    const double distanceKm = std::atan2(sinD, z) * kSphereRadiusKm;

    BeamResult result;
    result.distance_km = distanceKm;
    if (distanceKm < 0.001)
        return result;  // azimuth 0

    // 0 to 180 degrees from north, on the side of the shorter longitude
    // difference; the side is chosen below from the longitudes themselves.
    double A = std::atan2(std::fabs(y), x) * kDegreesPerRadian;
    // Away from the boundaries the degree difference decides as the radians do.
    const double m = std::fabs(dLambdaDegrees);
    const bool nearBoundary = m < 1e-6 || std::fabs(m - 180) < 1e-6 || std::fabs(m - 360) < 1e-6;
    if (nearBoundary)
        A = meridian_bearing(m, A);
    const bool west = nearBoundary ? westward(local, dx)
                                   : (dLambdaDegrees > -180 && dLambdaDegrees < 0) || dLambdaDegrees > 180;
    result.azimuth = west ? below_360(360 - A) : A;
    return result;
}

BeamResult station_beam(const Coordinates &local, std::string_view localLocator, const Coordinates &dx,
                        std::string_view dxLocator)
{
    if (!localLocator.empty() && localLocator == dxLocator)
        return {};
    return great_circle_beam(local, dx);
}

BeamResult to_long_path(const BeamResult &shortPath)
{
    BeamResult result;
    result.azimuth = shortPath.azimuth + 180;
    if (result.azimuth >= 360)
        result.azimuth -= 360;
    result.distance_km = kEarthCircumferenceKm - shortPath.distance_km;
    return result;
}

} // namespace quarbel
