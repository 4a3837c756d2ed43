// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Number text in plain C++, for the command line's Qt-free modes and under
// the Qt forms of numbers.h. Bytes in, bytes out; an explicit ASCII decimal
// separator (nothing here looks at the locale).

#include <optional>
#include <string>
#include <string_view>

namespace quarbel {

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
// correctly rounded from the extended value, for every finite value up to the
// largest (4933 whole digits), appended to `out`. A result that rounds to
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
