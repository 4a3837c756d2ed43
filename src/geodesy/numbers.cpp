#include "geodesy/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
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

// Whether a number text that checked well ("digits.digits" with an optional
// "e[sign]digits") lies below 1 in magnitude, told from its decimal exponent
// alone; an all-zero mantissa counts as below. Overflow and underflow are
// told apart by this.
bool below_one(const std::string &ascii)
{
    long long position = 0;  // decimal exponent of the first nonzero digit, before "e"
    bool seenPoint = false, seenNonzero = false;
    long long wholeDigits = 0, leadingFractionZeros = 0;
    size_t i = 0;
    for (; i < ascii.size() && ascii[i] != 'e'; ++i) {
        const char c = ascii[i];
        if (c == '.') {
            seenPoint = true;
        } else if (!seenNonzero && c == '0') {
            if (seenPoint)
                ++leadingFractionZeros;
        } else if (!seenNonzero) {
            seenNonzero = true;
            if (!seenPoint)
                ++wholeDigits;
        } else if (!seenPoint) {
            ++wholeDigits;
        }
    }
    if (!seenNonzero)
        return true;
    position = wholeDigits > 0 ? wholeDigits - 1 : -(leadingFractionZeros + 1);
    long long exponent = 0;
    bool exponentNegative = false;
    if (i < ascii.size()) {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            exponentNegative = ascii[i++] == '-';
        for (; i < ascii.size(); ++i)
            exponent = std::min(exponent * 10 + (ascii[i] - '0'), 1'000'000'000'000LL);
    }
    return position + (exponentNegative ? -exponent : exponent) < 0;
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
    if (ec == std::errc::result_out_of_range && below_one(ascii))
        value = 0;  // smaller than the smallest extended value: as good as 0
    else if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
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
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    // Room for the largest extended value written out in full: its whole
    // digits, a sign, the separator and the decimals asked for.
    constexpr int kWholeDigits = std::numeric_limits<long double>::max_exponent10 + 1;
    std::string buffer(size_t(kWholeDigits + 2 + decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QStringLiteral("nan");  // not reached: the buffer holds any finite value
    const char *begin = buffer.data();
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
    // Through the fixed formatter, not a 64-bit integer: any finite value
    // gives its text, and -0 none of its sign.
    return format_fixed(round_half_even(value), 0, u'.');
}

} // namespace quarbel
