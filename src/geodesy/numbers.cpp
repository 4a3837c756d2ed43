#include "geodesy/numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quarbel {

namespace {

bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// Replaces the '.' that std::to_chars writes by the separator asked for.
QString with_separator(const char *begin, const char *end, QChar separator)
{
    QString out = QString::fromLatin1(begin, int(end - begin));
    const int dot = out.indexOf(u'.');
    if (dot >= 0)
        out[dot] = separator;
    return out;
}

} // namespace

std::optional<long double> parse_decimal(QStringView text, QChar separator)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    std::string ascii;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && is_digit(text[i])) {
        ascii += char(text[i].unicode());
        ++i, ++mantissaDigits;
    }
    if (i < n && text[i] == separator) {
        ascii += '.';
        ++i;
        while (i < n && is_digit(text[i])) {
            ascii += char(text[i].unicode());
            ++i, ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            ascii += char(text[i].unicode());
            ++i;
        }
        int exponentDigits = 0;
        while (i < n && is_digit(text[i])) {
            ascii += char(text[i].unicode());
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    long double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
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
        if (!is_digit(text[i]))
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
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    const char *begin = buffer;
    // "-0.000": a value that rounds to zero is shown without a sign.
    if (*begin == '-') {
        bool allZero = true;
        for (const char *p = begin + 1; p < result.ptr; ++p)
            if (*p >= '1' && *p <= '9')
                allZero = false;
        if (allZero)
            ++begin;
    }
    return with_separator(begin, result.ptr, separator);
}

QString format_general(long double value, QChar separator)
{
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 15);
    return with_separator(buffer, result.ptr, separator).toUpper();
}

long double round_half_even(long double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

QString rounded_integer_text(long double value)
{
    return QString::number(static_cast<long long>(round_half_even(value)));
}

} // namespace quarbel
