// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Number text for the widgets: the Qt forms of numbers_core.h, which gives
// the same texts (the widgets pass the separator of the user's locale).

#include "geodesy/numbers_core.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace quarbel {

// parse_decimal over the text's UTF-16 code units.
std::optional<long double> parse_decimal(QStringView text, QChar separator);

// A whole number: an optional sign and decimal digits, nothing else.
std::optional<int> parse_integer(QStringView text);

// append_fixed's text with the separator given.
QString format_fixed(long double value, int decimals, QChar separator);

// append_computed's text with the separator given.
QString format_computed(long double value, int decimals, QChar separator);

// append_general's text with the separator given.
QString format_general(long double value, QChar separator);

// Decimal integer text of the rounded value: 359.6 -> "360", 2.5 -> "2".
QString rounded_integer_text(long double value);

} // namespace quarbel
