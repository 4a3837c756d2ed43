#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace quarbel {

// Number text with an explicit decimal separator. The widgets pass the
// separator of the user's locale; nothing here looks at the locale itself.

// The one reader of decimal numbers: surrounding blanks, an optional sign,
// digits with at most one decimal separator (the one given, no other), and an
// optional exponent (e or E, optional sign, digits). At least one mantissa
// digit is needed. Anything else, and values that do not fit, read as nothing.
std::optional<long double> parse_decimal(QStringView text, QChar separator);

// A whole number: an optional sign and decimal digits, nothing else.
std::optional<int> parse_integer(QStringView text);

// Fixed notation with exactly `decimals` digits after the separator,
// correctly rounded from the extended value. A result that rounds to zero
// carries no minus sign.
QString format_fixed(long double value, int decimals, QChar separator);

// General notation: at most 15 significant digits, no trailing zeros, no
// fraction for whole numbers, the separator given.
QString format_general(long double value, QChar separator);

// Nearest whole number, an exact half going to the even neighbour.
long double round_half_even(long double value);

// Decimal integer text of the rounded value: 359.6 -> "360", 2.5 -> "2".
QString rounded_integer_text(long double value);

} // namespace quarbel
