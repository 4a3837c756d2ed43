// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the sun stands, for the grey line on the map.
//
// Formula: the low-precision solar coordinates of the Astronomical Almanac
// (as given by Meeus): mean longitude L = 280.460 + 0.9856474 n, mean
// anomaly g = 357.528 + 0.9856003 n, ecliptic longitude
// lambda = L + 1.915 sin g + 0.020 sin 2g, obliquity 23.439 - 0.0000004 n,
// with n the days from 2000-01-01 12:00 UTC. Declination and right ascension
// follow from lambda; the equation of time is L less the right ascension.
// Good to about 0.01 degree between 1950 and 2050 and still well inside
// 0.1 degree for a century either side; UTC is used for UT.

#include <QDateTime>

namespace quarbel {

struct SunPosition {
    double declination = 0;        // degrees, -23.44..23.44: latitude of the subsolar point
    double equationOfTime = 0;     // minutes, apparent less mean solar time (-14.3..16.5)
    double subsolarLongitude = 0;  // degrees, -180..180, east positive
};

// The sun at the instant utc (converted to UTC if given in another zone).
SunPosition sunPosition(const QDateTime &utc);

// Where the sun is relative to a place: the cosine of the sun's zenith
// distance there, positive by day, negative at night, zero on the terminator.
double sunElevationCosine(const SunPosition &sun, double latitude, double longitude);

// Sunrise and sunset at a place: the sun's centre 0.833 degrees below the
// horizon (its upper limb on it, with the usual refraction), as almanacs
// give them. The day is the place's own: the one whose mean solar noon
// (12:00 UTC less longitude / 15 hours) falls on utcDate, so that a place
// far east may rise on the UTC day before. Good to well under a minute
// away from the polar circles.
struct SunEvents {
    enum class Kind {
        RisesAndSets,
        AlwaysUp,    // the midnight sun: no set that day
        AlwaysDown,  // the polar night: no rise that day
    };
    Kind kind = Kind::RisesAndSets;
    QDateTime rise, set;  // UTC; only for RisesAndSets
};

SunEvents sunEvents(double latitude, double longitude, QDate utcDate);

} // namespace quarbel
