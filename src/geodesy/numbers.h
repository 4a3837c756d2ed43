// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

namespace quarbel {

// Number text with an explicit decimal separator. The widgets pass the
// separator of the user's locale; nothing here looks at the locale itself.
//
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
// reads as nothing and one below 2.2e-308 as 0. (The beam's degenerate cases,
// which it works out in long double, are another matter: with a double a
// station within millimetres of the antipode, or one at 180 degrees of
// longitude a hair off due north, can get the opposite bearing.)

// The one reader of decimal numbers: surrounding blanks, an optional sign,
// digits with at most one decimal separator (the one given, no other), and an
// optional exponent (e or E, optional sign, digits). At least one mantissa
// digit is needed. Anything else, and values too large for the type, read as
// nothing; a value too small for it (1e-99999, and the subnormal range) reads
// as 0 with its sign.
std::optional<long double> parse_decimal(QStringView text, QChar separator);
// The same for bytes; a byte above 0x7f is no digit, sign or separator.
std::optional<long double> parse_decimal(std::string_view text, char separator);

// A whole number: an optional sign and decimal digits, nothing else.
std::optional<int> parse_integer(QStringView text);

// Fixed notation with exactly `decimals` digits after the separator,
// correctly rounded from the value held, for every finite value up to the
// largest (4933 whole digits with a 1.19e4932 range, 309 with a double's). A result that rounds to zero carries no minus
// sign. Not-a-number reads "nan" and the infinities "inf" and "-inf", texts
// that parse_decimal refuses. `decimals` is taken between 0 and
// kMaxFixedDecimals.
inline constexpr int kMaxFixedDecimals = 100;
QString format_fixed(long double value, int decimals, QChar separator);
// The same text appended to bytes, with an ASCII separator.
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
QString format_computed(long double value, int decimals, QChar separator);
void append_computed(std::string &out, long double value, int decimals, char separator);

// General notation: at most 15 significant digits, no trailing zeros, no
// fraction for whole numbers, the separator given.
QString format_general(long double value, QChar separator);

// Nearest whole number, an exact half going to the even neighbour.
long double round_half_even(long double value);

// Decimal integer text of the rounded value: 359.6 -> "360", 2.5 -> "2".
QString rounded_integer_text(long double value);

} // namespace quarbel
