#include "geodesy/sun.h"

#include "geodesy/projection.h"

#include <cmath>

namespace quarbel {

namespace {

double wrap180(double degrees)
{
    const double r = std::remainder(degrees, 360.0);
    return r == 180 ? -180 : r;
}

} // namespace

SunPosition sunPosition(const QDateTime &when)
{
    const QDateTime utc = when.toUTC();
    static const QDateTime j2000(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    const double n = double(j2000.msecsTo(utc)) / 86400000.0;

    const double meanLongitude = std::remainder(280.460 + 0.9856474 * n, 360.0);
    const double anomaly = (357.528 + 0.9856003 * n) * kRadiansPerDegree;
    const double lambda =
        (meanLongitude + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2 * anomaly)) * kRadiansPerDegree;
    const double obliquity = (23.439 - 0.0000004 * n) * kRadiansPerDegree;

    SunPosition sun;
    sun.declination = std::asin(std::sin(obliquity) * std::sin(lambda)) / kRadiansPerDegree;
    const double rightAscension =
        std::atan2(std::cos(obliquity) * std::sin(lambda), std::cos(lambda)) / kRadiansPerDegree;
    const double eotDegrees = wrap180(meanLongitude - rightAscension);
    sun.equationOfTime = eotDegrees * 4;  // 1 degree = 4 minutes of time

    // Apparent noon where the hour angle is zero: 15 * (12 - UT - EoT) east.
    const double hours = double(utc.time().msecsSinceStartOfDay()) / 3600000.0;
    sun.subsolarLongitude = wrap180(15 * (12 - hours) - eotDegrees);
    return sun;
}

double sunElevationCosine(const SunPosition &sun, double latitude, double longitude)
{
    double sinLat, cosLat, sinDec, cosDec, sinH, cosH;
    sincosDegrees(latitude, sinLat, cosLat);
    sincosDegrees(sun.declination, sinDec, cosDec);
    sincosDegrees(longitude - sun.subsolarLongitude, sinH, cosH);
    return sinLat * sinDec + cosLat * cosDec * cosH;
}

} // namespace quarbel
