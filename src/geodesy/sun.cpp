// SPDX-License-Identifier: GPL-3.0-or-later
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

SunEvents sunEvents(double latitude, double longitude, QDate utcDate)
{
    const double lon = wrap180(longitude);
    const QDateTime noon = QDateTime(utcDate, QTime(12, 0), Qt::UTC).addMSecs(qint64(-lon / 15 * 3600000.0));
    const double sinHorizon = std::sin(-0.833 * kRadiansPerDegree);
    double sinLat, cosLat;
    sincosDegrees(latitude, sinLat, cosLat);
    // The hour angle of the event for the sun's declination at t (degrees,
    // 0..180), or nullopt-like -1/-2 where it does not reach the horizon.
    auto eventHourAngle = [&](const SunPosition &sun, SunEvents::Kind *kind) {
        double sinDec, cosDec;
        sincosDegrees(sun.declination, sinDec, cosDec);
        const double denominator = cosLat * cosDec;
        const double cosH = denominator > 1e-12 ? (sinHorizon - sinLat * sinDec) / denominator
                                                : (sinLat * sinDec > sinHorizon ? -2.0 : 2.0);
        if (cosH < -1) {
            *kind = SunEvents::Kind::AlwaysUp;
            return 0.0;
        }
        if (cosH > 1) {
            *kind = SunEvents::Kind::AlwaysDown;
            return 0.0;
        }
        *kind = SunEvents::Kind::RisesAndSets;
        return std::acos(cosH) * kDegreesPerRadian;
    };

    SunEvents events;
    // The sun's position changes during the day: each event is found by
    // stepping to where the hour angle is the event's, a few times over.
    auto find = [&](int side, QDateTime *at) {
        QDateTime t = noon;
        for (int step = 0; step < 6; ++step) {
            const SunPosition sun = sunPosition(t);
            SunEvents::Kind kind;
            const double wanted = side * eventHourAngle(sun, &kind);
            if (kind != SunEvents::Kind::RisesAndSets)
                return kind;
            const double hourAngle = wrap180(lon - sun.subsolarLongitude);
            // The sun runs 360.9856 degrees of hour angle a day.
            const double shift = wrap180(wanted - hourAngle) / 360.9856 * 86400000.0;
            t = t.addMSecs(qint64(shift));
            if (std::fabs(shift) < 500)
                break;
        }
        *at = t;
        return SunEvents::Kind::RisesAndSets;
    };
    const SunEvents::Kind rising = find(-1, &events.rise);
    const SunEvents::Kind setting = find(+1, &events.set);
    if (rising != SunEvents::Kind::RisesAndSets || setting != SunEvents::Kind::RisesAndSets) {
        // Decided by the sun at noon, where the two disagree near the edge.
        SunEvents::Kind kind;
        eventHourAngle(sunPosition(noon), &kind);
        events.kind = kind == SunEvents::Kind::RisesAndSets ? (rising != SunEvents::Kind::RisesAndSets ? rising : setting)
                                                             : kind;
        events.rise = events.set = QDateTime();
    }
    return events;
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
