// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt forms of the number texts: each the plain text of numbers.cpp with
// the widget's separator, so that the two can never differ.

#include "geodesy/numbers.h"

namespace quarbel {

namespace {

// The plain text with its '.' replaced by the separator asked for.
QString with_separator(const std::string &text, QChar separator)
{
    QString out = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const qsizetype dot = out.indexOf(u'.');
    if (dot >= 0)
        out[dot] = separator;
    return out;
}

} // namespace

std::optional<long double> parse_decimal(QStringView text, QChar separator)
{
    return parse_decimal_utf16(std::u16string_view(text.utf16(), std::size_t(text.size())), separator.unicode());
}

std::optional<int> parse_integer(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!(text[i] >= u'0' && text[i] <= u'9'))
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL)
        return std::nullopt;
    return int(value);
}

QString format_fixed(long double value, int decimals, QChar separator)
{
    std::string text;
    append_fixed(text, value, decimals, '.');
    return with_separator(text, separator);
}

QString format_computed(long double value, int decimals, QChar separator)
{
    std::string text;
    append_computed(text, value, decimals, '.');
    return with_separator(text, separator);
}

QString format_general(long double value, QChar separator)
{
    std::string text;
    append_general(text, value);
    return with_separator(text, separator).toUpper();
}

QString rounded_integer_text(long double value)
{
    // Through the fixed formatter, not a 64-bit integer: any finite value
    // gives its text, and -0 none of its sign.
    return format_fixed(round_half_even(value), 0, u'.');
}

} // namespace quarbel
