// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/numbers_core.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace quarbel {

namespace {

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

namespace {

char16_t unit(char16_t c) { return c; }
char16_t unit(char c) { return static_cast<unsigned char>(c); }

// Powers of ten that the extended type holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 28;
constexpr auto kPowersOfTen = [] {
    std::array<long double, kExactPowers> p{};
    long double v = 1;
    for (long double &e : p) {
        e = v;
        v *= 10;
    }
    return p;
}();

// One reader for both kinds of text, so that they accept exactly the same.
template <typename Text>
std::optional<long double> read_decimal(const Text &text, char16_t separator)
{
    using Index = decltype(text.size());
    Index i = 0;
    const Index n = text.size();
    auto at = [&](Index k) { return unit(text[k]); };
    auto digit_at = [&](Index k) { return at(k) >= u'0' && at(k) <= u'9'; };
    while (i < n && at(i) == u' ')
        ++i;
    std::string ascii;
    bool negative = false;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    // The digits as a whole number and the count after the separator, for
    // the short texts that need no general conversion.
    int mantissaDigits = 0, fractionDigits = 0;
    std::uint64_t whole = 0;
    while (i < n && digit_at(i)) {
        ascii += char(at(i));
        whole = whole * 10 + (at(i) - u'0');
        ++i, ++mantissaDigits;
    }
    if (i < n && at(i) == separator) {
        ascii += '.';
        ++i;
        while (i < n && digit_at(i)) {
            ascii += char(at(i));
            whole = whole * 10 + (at(i) - u'0');
            ++i, ++mantissaDigits, ++fractionDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    bool exponent = false;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        exponent = true;
        ascii += 'e';
        ++i;
        if (i < n && (at(i) == u'+' || at(i) == u'-')) {
            ascii += char(at(i));
            ++i;
        }
        int exponentDigits = 0;
        while (i < n && digit_at(i)) {
            ascii += char(at(i));
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    while (i < n && at(i) == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    long double value = 0;
    if (!exponent && mantissaDigits <= 19 && fractionDigits < kExactPowers) {
        // Both operands exact, so the one division is correctly rounded:
        // the same value the general conversion gives.
        value = static_cast<long double>(whole) / kPowersOfTen[size_t(fractionDigits)];
        return negative ? -value : value;
    }
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range && below_one(ascii))
        value = 0;  // smaller than the smallest extended value: as good as 0
    else if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::optional<long double> parse_decimal(std::string_view text, char separator)
{
    return read_decimal(text, unit(separator));
}

std::optional<long double> parse_decimal_utf16(std::u16string_view text, char16_t separator)
{
    return read_decimal(text, separator);
}

namespace {

// The usual magnitudes (below 2^63, at most nine decimals) straight from
// the binary value: value = mantissa * 2^exponent exactly, so
// value * 10^decimals is a 128-bit integer shifted right, rounded half to
// even on the bits shifted out; the same text as the general conversion,
// without its cost. False when the value is outside these bounds.
bool append_fixed_exactly(std::string &out, long double value, int decimals, char separator)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended layout");
    if (decimals > 9)
        return false;
    struct Extended {
        std::uint64_t mantissa;
        std::uint16_t signAndExponent;
    } x;
    std::memcpy(&x, &value, sizeof x);
    const int biased = x.signAndExponent & 0x7fff;
    const bool negative = x.signAndExponent >> 15;
    if (biased == 0x7fff || (biased == 0 && x.mantissa != 0))
        return false;  // not finite, or subnormal
    static constexpr std::uint32_t kTens[10] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
    std::uint64_t q = 0;
    if (x.mantissa != 0) {
        const int shift = 16383 + 63 - biased;  // value = mantissa / 2^shift
        if (shift <= 0 || shift > 120)
            return false;
        const unsigned __int128 n = static_cast<unsigned __int128>(x.mantissa) * kTens[decimals];
        const unsigned __int128 whole = n >> shift;
        if (whole >> 63)
            return false;
        const unsigned __int128 rest = n - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        q = static_cast<std::uint64_t>(whole);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    }
    char digits[24];
    char *end = std::to_chars(digits, digits + sizeof digits, q).ptr;
    int count = int(end - digits);
    if (negative && q != 0)  // a value that rounds to zero carries no sign
        out += '-';
    if (count <= decimals) {  // 0.00ddd
        out += '0';
        if (decimals > 0)
            out += separator;
        out.append(size_t(decimals - count), '0');
        out.append(digits, end);
        return true;
    }
    out.append(digits, size_t(count - decimals));
    if (decimals > 0) {
        out += separator;
        out.append(end - decimals, end);
    }
    return true;
}

} // namespace

void append_fixed(std::string &out, long double value, int decimals, char separator)
{
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    if (append_fixed_exactly(out, value, decimals, separator))
        return;
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // Room for the largest extended value written out in full: its whole
    // digits, a sign, the separator and the decimals asked for.
    constexpr int kWholeDigits = std::numeric_limits<long double>::max_exponent10 + 1;
    std::string buffer(size_t(kWholeDigits + 2 + decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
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
    for (const char *p = begin; p < result.ptr; ++p)
        out += *p == '.' ? separator : *p;
}

void append_computed(std::string &out, long double value, int decimals, char separator)
{
    decimals = std::clamp(decimals, 0, 9);
    const long double scale = kPowersOfTen[size_t(decimals)];
    const long double scaled = value * scale;
    // Below 2^52 the half and the distance to it are exact enough.
    if (std::fabs(scaled) < 0x1p52L) {
        const long double half = std::floor(scaled) + 0.5L;
        if (std::fabs(scaled - half) <= kComputedTieWindow * scale) {
            append_fixed(out, round_half_even(half) / scale, decimals, separator);
            return;
        }
    }
    append_fixed(out, value, decimals, separator);
}

void append_general(std::string &out, long double value)
{
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 15);
    for (const char *p = buffer; p < result.ptr; ++p)
        out += *p >= 'a' && *p <= 'z' ? char(*p - ('a' - 'A')) : *p;
}

long double round_half_even(long double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

} // namespace quarbel
