// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace quarbel {

// Sine, cosine and arc tangent for the beam, inline: the library's calls
// were most of its time.

// Sine and cosine of one angle of at most a few turns of pi in magnitude
// (latitudes and longitude differences in radians), in one inline step that
// the compiler can interleave for several angles. Accurate to about one unit
// in the last place of a double; the reduction to -pi/4..pi/4 is exact in
// practice for |x| below 4 pi, and the series are summed past their last
// significant term.
struct SineCosine {
    double sin;
    double cos;
};

inline SineCosine sine_cosine(double x)
{
    // pi/2 as the sum of two doubles; k * kHalfPiHigh is exact for |k| <= 8.
    constexpr double kHalfPiHigh = 1.5707963267948966;
    constexpr double kHalfPiLow = 6.123233995736766e-17;
    constexpr double kTwoOverPi = 0.63661977236758134;
    // Nearest whole number, ties to even, by the 1.5 * 2^52 shift (exact for
    // the magnitudes meant here); no library call.
    constexpr double kShift = 0x1.8p52;
    const double k = (x * kTwoOverPi + kShift) - kShift;
    const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const double r2 = r * r;
    // Taylor series to r^17 and r^18: the first term left out is below
    // 2^-60 of the result for |r| <= pi/4.
    const double s = r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880
                     + r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000
                     + r2 * (1.0 / 355687428096000))))))));
    const double c = 1 - r2 * 0.5 + r2 * r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320
                     + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200
                     + r2 * (1.0 / 20922789888000 + r2 * (-1.0 / 6402373705728000))))))));
    // Quadrant q of x = r + q pi/2, applied on the bits so that no branch
    // depends on the angle: odd quadrants swap sine and cosine, and each
    // result takes the sign its quadrant gives it.
    const auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(k));
    const std::uint64_t sBits = std::bit_cast<std::uint64_t>(s), cBits = std::bit_cast<std::uint64_t>(c);
    const std::uint64_t swap = (sBits ^ cBits) & (0 - (q & 1));
    const std::uint64_t sinBits = (sBits ^ swap) ^ ((q & 2) << 62);
    const std::uint64_t cosBits = (cBits ^ swap) ^ (((q + 1) & 2) << 62);
    return {std::bit_cast<double>(sinBits), std::bit_cast<double>(cosBits)};
}

// atan2(y, x) for y >= 0, in radians 0 to pi, within about two units in the
// last place. The quotient of the smaller by the larger magnitude is taken
// to its nearest eighth c, whose arc tangent is tabled in two parts; the
// rest, atan((a - c) / (1 + a c)) with an argument below 1/16, is its
// series to the 13th power, past which the terms are below 2^-60 of it.
inline double arc_tangent(double y, double x)
{
    struct Split {
        double high, low;
    };
    static constexpr Split kAtanEighths[9] = {
        {0.0, 0.0},
        {0.12435499454676144, -3.1253241424539383e-18},
        {0.24497866312686414, 1.0698755618734451e-17},
        {0.35877067027057225, -2.4623815582638635e-17},
        {0.4636476090008061, 2.2698777452961687e-17},
        {0.5585993153435624, -5.4556305485916264e-18},
        {0.6435011087932844, 1.5834785051444286e-17},
        {0.7188299996216245, -2.1478388444456983e-17},
        {0.7853981633974483, 3.061616997868383e-17},
    };
    constexpr Split kHalfPi = {1.5707963267948966, 6.123233995736766e-17};
    constexpr Split kPi = {3.141592653589793, 1.2246467991473532e-16};

    const double ax = std::fabs(x);
    const bool steep = y > ax;
    const double num = steep ? ax : y, den = steep ? y : ax;
    if (den == 0)
        return std::signbit(x) ? kPi.high : 0.0;  // as atan2(0, -0) and atan2(0, 0)
    const double a = num / den;  // 0 to 1
    if (std::isnan(a))
        return a;  // from a coordinate that is no number: no table entry for it
    const int k = int(a * 8 + 0.5);
    const double c = k * 0.125;
    const double t = (a - c) / (1 + a * c);  // a - c is exact: a lies within c/2 of c
    const double t2 = t * t;
    const double series =
        t * t2 * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9 + t2 * (-1.0 / 11 + t2 * (1.0 / 13))))));
    double r = kAtanEighths[k].high + (t + (kAtanEighths[k].low + series));
    if (steep)
        r = (kHalfPi.high - r) + kHalfPi.low;
    if (x < 0)
        r = (kPi.high - r) + kPi.low;
    return r;
}

} // namespace quarbel
