#pragma once

#include "geodesy/coordinates.h"

namespace quarbel {

// The Earth is a sphere on which one minute of arc is one nautical mile
// (1.852 km): radius 180 * 60 * 1.852 / pi = 6366.707 km.
inline constexpr long double kNauticalMileKm = 1.852L;
inline constexpr long double kEarthCircumferenceKm = 40003.2L;  // 360 * 60 * 1.852
// One mile is taken as 1.609 km.
inline constexpr long double kMileFactor = 1000.0L / 1609.0L;

// Short path: azimuth 0 to 360 clockwise from north, distance in km. Points
// less than 1 m apart give azimuth 0. Flags give the sign of each value.
BeamResult great_circle_beam(const Coordinates &local, const Coordinates &dx);

// The other way round the globe: azimuth + 180 (mod 360), circumference less
// the distance. Applied twice it gives back its argument.
BeamResult to_long_path(const BeamResult &shortPath);

} // namespace quarbel
