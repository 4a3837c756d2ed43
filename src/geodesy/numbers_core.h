// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Number text in plain C++, for the command line's Qt-free modes and under
// the Qt forms of numbers.h. Bytes in, bytes out; an explicit ASCII decimal
// separator (nothing here looks at the locale).

#include <optional>
#include <string>
#include <string_view>

namespace quarbel {

// Every value is a long double, whose layout depends on the processor:
//   x87 extended (amd64, i386): 64-bit significand, about 19 significant
//     digits, magnitudes up to 1.19e4932;
//   IEEE binary128 (arm64, s390x, riscv64, mips64el): 113 bits, about 34
//     digits, up to 1.19e4932;
//   IBM double-double (ppc64el): 106 bits, about 31 digits, up to 1.80e308;
//   the same as double (armhf, armel): 53 bits, about 15 digits, up to
//     1.80e308.
// The texts shown (an azimuth to a tenth, a distance to a kilometre, degrees
// to three decimals, a general number to 15 digits) are the same on each:
// every layout carries more digits than they show, and each text is the
// correctly rounded one of the value held. What differs is only the range:
// where long double is a double or a double-double, a number above 1.8e308
// reads as nothing and one below 2.2e-308 as 0. (The beam's and the map's
// degenerate cases count on the extra digits; where long double is a double
// they take exact differences of doubles instead (exact_sum.h), so that a
// station within a centimetre of the antipode gets the great circle's
// bearing there too. Still decided on rounded radians there: the side of a
// DX station whose longitude difference lies within about 1e-14 degree of
// 180 but not on it, so that a bearing a hair west of due north can show as
// 0.0 rather than 360.0.)

// The one reader of decimal numbers: surrounding blanks, an optional sign,
// digits with at most one decimal separator (the one given, no other), and an
// optional exponent (e or E, optional sign, digits). At least one mantissa
// digit is needed. Anything else, and values too large for the type, read as
// nothing; a value too small for it (1e-99999, and the subnormal range) reads
// as 0 with its sign. A byte above 0x7f is no digit, sign or separator.
std::optional<long double> parse_decimal(std::string_view text, char separator);
// The same over UTF-16 code units (the Qt form reads its text through this);
// a unit above 0x7f is no digit, sign or separator.
std::optional<long double> parse_decimal_utf16(std::u16string_view text, char16_t separator);

// Fixed notation with exactly `decimals` digits after the separator,
// correctly rounded from the value held, for every finite value up to the
// largest (4933 whole digits with a 1.19e4932 range, 309 with a double's),
// appended to `out`. A result that rounds to
// zero carries no minus sign. Not-a-number reads "nan" and the infinities
// "inf" and "-inf", texts that parse_decimal refuses. `decimals` is taken
// between 0 and kMaxFixedDecimals.
inline constexpr int kMaxFixedDecimals = 100;
void append_fixed(std::string &out, long double value, int decimals, char separator);

// Fixed notation for a computed beam value (azimuth in degrees, distance in
// km or miles). Those are good to about 1e-11 of their unit, and some are
// exact decimals (on a meridian a distance is its arc in degrees times
// 111.12 km), so that a value within kComputedTieWindow of a half of the
// last digit shown is that exact half, not an answer for the rounding noise
// to decide: it goes to the even neighbour, as round_half_even does. Any
// other value is written as append_fixed writes it. `decimals` is taken
// between 0 and 9.
inline constexpr long double kComputedTieWindow = 1e-10L;
void append_computed(std::string &out, long double value, int decimals, char separator);

// General notation: at most 15 significant digits, no trailing zeros, no
// fraction for whole numbers, '.' as the mark, the exponent's letter in
// upper case.
void append_general(std::string &out, long double value);

// Nearest whole number, an exact half going to the even neighbour.
long double round_half_even(long double value);

} // namespace quarbel
