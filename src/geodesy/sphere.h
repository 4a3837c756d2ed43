// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <numbers>

namespace quarbel {

// The Earth of every computation of the program, the beam's and the map's:
// a sphere on which one minute of arc is one nautical mile (1.852 km), so
// that its radius is 180 * 60 * 1.852 / pi = 6366.707 km.
inline constexpr double kPi = std::numbers::pi;
inline constexpr long double kPiLong = std::numbers::pi_v<long double>;
inline constexpr double kRadiansPerDegree = kPi / 180;
inline constexpr double kDegreesPerRadian = 180 / kPi;

inline constexpr long double kNauticalMileKm = 1.852L;
inline constexpr long double kEarthCircumferenceKm = 40003.2L;       // 360 * 60 * 1.852
inline constexpr double kSphereRadiusKm = 180.0 * 60 * 1.852 / kPi;  // 6366.707 km, a radian's length
inline constexpr double kRimRadiusKm = 180.0 * 60 * 1.852;           // pi * R = 20001.6 km, half the circumference

// One mile is taken as 1.609 km.
inline constexpr long double kMileFactor = 1000.0L / 1609.0L;

} // namespace quarbel
