// The beam as the program computed it before it moved to double: every step
// in extended precision. Kept here as the reference the shown values of the
// double computation are compared with.

#include "geodesy/beam_extended.h"

#include "geodesy/beam.h"

#include <cmath>
#include <numbers>

namespace quarbel {

namespace {
constexpr long double kPi = std::numbers::pi_v<long double>;
}

BeamResult great_circle_beam_extended(const Coordinates &local, const Coordinates &dx)
{
    const long double phi1 = local.signed_latitude() * kPi / 180;
    const long double lambda1 = local.signed_longitude() * kPi / 180;
    const long double phi2 = dx.signed_latitude() * kPi / 180;
    const long double lambda2 = dx.signed_longitude() * kPi / 180;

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
    result.distance_km = d * 180 * kNauticalMileKm * 60 / kPi;
    if (result.distance_km < 0.001L) {
        result.azimuth = 0;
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
    A = A * 180 / kPi;

    const long double dLambda = lambda2 - lambda1;  // -2pi .. 2pi, not normalised
    if ((dLambda > -kPi && dLambda < 0) || dLambda > kPi)
        result.azimuth = 360 - A;
    else
        result.azimuth = A;
    return result;
}

} // namespace quarbel
