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
// correctly rounded from the extended value, for every finite value up to the
// largest (4933 whole digits). A result that rounds to zero carries no minus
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
