#include "geodesy/beam.h"

#include <cmath>
#include <numbers>

namespace {
constexpr long double kPi = std::numbers::pi_v<long double>;
}

BeamResult great_circle_beam(const Coordinates &local, const Coordinates &dx)
{
    const long double phi1 = local.signed_latitude() * kPi / 180;
    const long double lambda1 = local.signed_longitude() * kPi / 180;
    const long double phi2 = dx.signed_latitude() * kPi / 180;
    const long double lambda2 = dx.signed_longitude() * kPi / 180;

    const long double x = std::sin(phi1) * std::sin(phi2)
                          + std::cos(phi1) * std::cos(phi2) * std::cos(lambda2 - lambda1);
    // Rounding can push x a hair past +-1 for coincident or antipodal points;
    // the product is then limited to 0 so that d is 0 or pi.
    const long double span = std::fmax(0.0L, (1 + x) * (1 - x));
    const long double d = std::atan2(std::sqrt(span), x);

    BeamResult result;
    result.distance_km = d * 180 * kNauticalMileKm * 60 / kPi;
    if (result.distance_km < 0.001L) {
        result.azimuth = 0;
        return result;
    }

    // Half-angle form of cos A = (sin phi2 - sin phi1 cos d) / (cos phi1 sin d),
    // which keeps its accuracy for short paths.
    const long double denominator = 2 * std::cos(phi1) * std::sin(d);
    long double t = 0;
    if (denominator != 0) {
        t = (std::sin(phi1 + d) - std::sin(phi2)) / denominator;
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

BeamResult to_long_path(const BeamResult &shortPath)
{
    BeamResult result;
    result.azimuth = shortPath.azimuth + 180;
    if (result.azimuth >= 360)
        result.azimuth -= 360;
    result.distance_km = kEarthCircumferenceKm - shortPath.distance_km;
    return result;
}
