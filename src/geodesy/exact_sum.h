// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Differences of doubles held without rounding, for the places where the
// last digits decide (near the antipode), on every long double layout.

#include <cmath>
#include <limits>

namespace quarbel {

// Whether a long double holds no more digits than a double (armhf), so that
// the paths which rely on extended digits take the exact forms below.
inline constexpr bool kLongDoubleIsDouble =
    std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits;

// a - b as hi + lo exactly: hi the rounded difference, lo its rounding error
// (Knuth's two-sum, which needs no ordering of the magnitudes).
struct ExactDifference {
    double hi = 0;
    double lo = 0;
};

inline ExactDifference exact_difference(double a, double b)
{
    const double hi = a - b;
    const double bb = a - hi;  // the part of b that went into hi (negated)
    const double lo = (a - (hi + bb)) + (bb - b);
    return {hi, lo};
}

// (a - b) minus the multiple of 360 nearest to it, less 180 toward 0: the
// offset in degrees of a longitude difference from 180 (or -180), rounded
// once. Exact in its hi part when the difference lies within 90 degrees of
// +-180, where that subtraction cancels (Sterbenz); used only there.
inline double offset_from_opposite_meridian(double a, double b)
{
    const ExactDifference d = exact_difference(a, b);
    const double hi = std::remainder(d.hi, 360.0);  // exact, -180..180
    const double fromOpposite = hi >= 0 ? hi - 180 : hi + 180;
    return fromOpposite + d.lo;
}

} // namespace quarbel
