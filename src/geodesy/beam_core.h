// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The beam between two stations, in plain C++; beam.h adds its Qt form.

#include "geodesy/coordinates.h"
#include "geodesy/sphere.h"

#include <string_view>

namespace quarbel {

// The short path from `local` to `dx` on the sphere above.
//
// Input: decimal degrees as Coordinates hold them, the flags giving the sign
// (latitude up to 90, longitude up to 180; longitudes beyond that work as
// the same meridian).
// Output: azimuth in degrees clockwise from true north at the local station,
// 0 to below 360 (due north is 0, never 360); distance in km along the great
// circle, 0 to 20001.6 (half the circumference).
// Points less than 1 m apart: azimuth 0, distance as computed (below 0.001).
// DX station on the local meridian or the opposite one (longitude difference
// exactly 0, 180 or 360): exactly 0 or 180.
// Local station at a pole: its longitude names its meridian, and the azimuth
// is the limit along that meridian, the one a station a hair away from the
// pole gets: 180 - dLambda from the north pole, dLambda from the south pole
// (dLambda = DX longitude - local longitude, brought to 0..360), also when
// the DX station is at the other pole. This is GeographicLib's rule, and the
// map's.
// DX station at the north pole: 0 (due north); at the south pole: 180.
// DX station at the local station's antipode (the two positions in double,
// as the map takes them, exactly opposite): distance 20001.6; every way
// reaches it, and the azimuth is the way over the nearer pole, 0 from the
// northern hemisphere and the equator, 180 from the southern one, where the
// map draws it (and GeographicLib gives it). Within millimetres of the
// antipode the azimuth is that of the great circle, however small the
// offset.
BeamResult great_circle_beam(const Coordinates &local, const Coordinates &dx);

// The beam between two stations, each with the locator it was named by
// (empty: named by its position alone). Two stations named by the same
// locator are one station: azimuth 0 and distance 0, whatever positions
// within the square they were given; otherwise great_circle_beam.
BeamResult station_beam(const Coordinates &local, std::string_view localLocator, const Coordinates &dx,
                        std::string_view dxLocator);

// The same beam with every step in extended precision by the half-angle
// formula: what the program computed before the faster form above, which
// still falls back to it at a pole and within millimetres of the antipode.
// Same units, ranges and behaviour (the pole, antipode and meridian rules
// above included); the reference the faster form's shown values are checked
// against.
BeamResult great_circle_beam_extended(const Coordinates &local, const Coordinates &dx);

// The other way round the globe: azimuth + 180, brought once below 360 (an
// azimuth of 360, which the short path no longer gives, gives 180), and the circumference less the distance, so 0
// to 40003.2 km for a short path of 0 to 20001.6. Applied twice to an
// azimuth below 360 it gives back its argument.
BeamResult to_long_path(const BeamResult &shortPath);

} // namespace quarbel
