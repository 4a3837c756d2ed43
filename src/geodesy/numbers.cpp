// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/numbers_core.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// Powers of ten up to 10^19, which every layout of long double holds exactly
// (5^19 < 2^53).
constexpr int kExactPowers = 20;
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
    bool negative = false;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    // The digits as a whole number and the count after the separator, for
    // the short texts that need no general conversion.
    const Index start = i;
    Index point = n, mark = n;  // where the separator and the exponent's letter are, n for none
    int mantissaDigits = 0, fractionDigits = 0;
    std::uint64_t whole = 0;
    while (i < n && digit_at(i)) {
        whole = whole * 10 + (at(i) - u'0');
        ++i, ++mantissaDigits;
    }
    if (i < n && at(i) == separator) {
        point = i;
        ++i;
        while (i < n && digit_at(i)) {
            whole = whole * 10 + (at(i) - u'0');
            ++i, ++mantissaDigits, ++fractionDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    bool exponent = false;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        exponent = true;
        mark = i;
        ++i;
        if (i < n && (at(i) == u'+' || at(i) == u'-'))
            ++i;
        int exponentDigits = 0;
        while (i < n && digit_at(i))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return std::nullopt;
    }
    const Index end = i;
    while (i < n && at(i) == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    long double value = 0;
    using Limits = std::numeric_limits<long double>;
    // Whole numbers below this are held exactly (all 19-digit ones with a
    // significand of 64 bits or more, fewer with the 53 bits of a double).
    constexpr std::uint64_t kExactWholes =
        Limits::digits >= 64 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(1) << Limits::digits;
    if (Limits::is_iec559 && !exponent && mantissaDigits <= 19 && whole < kExactWholes) {
        // Both operands exact, so the one division is correctly rounded:
        // the same value the general conversion gives. (Only where the
        // arithmetic rounds correctly: not with a double-double.)
        if (whole == 0)
            return negative ? -0.0L : 0.0L;
        // The sign on the whole number, where a minus costs no branch (the
        // signs of a batch of positions are anybody's guess).
        if (whole <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            const std::int64_t signedWhole = negative ? -std::int64_t(whole) : std::int64_t(whole);
            return static_cast<long double>(signedWhole) / kPowersOfTen[size_t(fractionDigits)];
        }
        value = static_cast<long double>(whole) / kPowersOfTen[size_t(fractionDigits)];
        return negative ? -value : value;
    }
    // The general conversion reads "digits.digits e sign digits" in ASCII.
    std::string ascii;
    ascii.reserve(size_t(end - start));
    for (Index k = start; k < end; ++k)
        ascii += k == point ? '.' : k == mark ? 'e' : char(at(k));
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range && below_one(ascii))
        value = 0;  // smaller than the smallest extended value: as good as 0
    else if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    if (std::fpclassify(value) == FP_SUBNORMAL)
        value = 0;  // not every conversion reports these as out of range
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

// The whole number |value| * 10^decimals rounded half to even into q, for
// the usual magnitudes (below 2^64 once scaled, at most nine decimals),
// straight from the binary value: the same text as the general conversion,
// without its cost. Where the compiler has 128-bit integers, a value that
// is a double, or has at most 64 significant bits, is one product and one
// shift. Otherwise |value| = M * 2^(exponent - 128) exactly, M a 128-bit
// whole number read off the fraction 32 bits at a time, so |value| *
// 10^decimals is M * 10^decimals (under 2^158) shifted right, rounded on the
// bits shifted out. Every significand of 128 bits or fewer gives M exactly
// (53, 64 and 113 bits); a value that leaves bits over (a double-double
// whose halves lie far apart) is not handled here. False when the value is
// outside these bounds.
bool scaled_whole(long double value, int decimals, std::uint64_t &q)
{
    static constexpr std::uint32_t kTens[10] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
#if defined(__SIZEOF_INT128__)
    using Wide = unsigned __int128;
    // p / 2^shift rounded half to even into q; false where it is 2^64 or more.
    auto divide = [&q](Wide p, int shift) {
        if (shift >= 128) {
            q = 0;  // p is below 2^94: under a half
            return true;
        }
        const Wide quotient = p >> shift;
        if (quotient >> 64)
            return false;
        q = std::uint64_t(quotient);
        const Wide rest = p & ((Wide(1) << shift) - 1), half = Wide(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1))) {
            if (q == std::numeric_limits<std::uint64_t>::max())
                return false;
            ++q;
        }
        return true;
    };
    // A value that is a double (the beam's are) read off its bits, with no
    // arithmetic of the wider type: |value| = F * 2^(e - 1075).
    if (const double narrow = static_cast<double>(value); static_cast<long double>(narrow) == value) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(narrow);
        const int biased = int((bits >> 52) & 0x7ff);
        const std::uint64_t f = (bits & ((std::uint64_t(1) << 52) - 1)) | (biased ? std::uint64_t(1) << 52 : 0);
        const int shift = 1075 - std::max(biased, 1);
        if (shift > 0)
            return divide(Wide(f) * kTens[decimals], shift);
    }
    int exponent = 0;
    long double fraction = std::frexp(std::fabs(value), &exponent);  // 0.5 .. 1, or 0
    // Most other values (an x87 value's 64 bits): |value| is
    // F * 2^(exponent - 64) with F of 64 bits, and F * 10^decimals fits in
    // 128 bits, so one product and one shift give the answer.
    {
        const long double top = fraction * 0x1p64L;  // exact: a power of two
        if (top < 0x1p64L) {
            const auto f = static_cast<std::uint64_t>(top);
            if (top - static_cast<long double>(f) == 0) {
                const int shift = 64 - exponent;  // |value| * 10^decimals = f * 10^decimals / 2^shift
                if (shift <= 0)
                    return false;  // 2^64 or more
                return divide(Wide(f) * kTens[decimals], shift);
            }
        }
    }
#else
    int exponent = 0;
    long double fraction = std::frexp(std::fabs(value), &exponent);  // 0.5 .. 1, or 0
#endif
    // n holds M * 10^decimals in 32-bit limbs, the least significant first.
    constexpr int kLimbs = 5;
    std::uint32_t m[kLimbs - 1];
    for (int i = kLimbs - 2; i >= 0; --i) {
        fraction *= 0x1p32L;  // exact: a power of two
        m[i] = static_cast<std::uint32_t>(fraction);
        fraction -= m[i];     // exact: the bits below the ones taken
    }
    if (fraction != 0)
        return false;
    std::uint32_t n[kLimbs];
    std::uint64_t carry = 0;
    for (int i = 0; i < kLimbs - 1; ++i) {
        const std::uint64_t p = std::uint64_t(m[i]) * kTens[decimals] + carry;
        n[i] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
    }
    n[kLimbs - 1] = static_cast<std::uint32_t>(carry);
    int bits = 0;  // bit length of n
    for (int i = kLimbs - 1; i >= 0 && bits == 0; --i)
        if (n[i] != 0)
            bits = 32 * i + int(std::bit_width(n[i]));
    const int shift = 128 - exponent;  // |value| * 10^decimals = n / 2^shift
    auto bit = [&](int k) { return k >= 0 && k < 32 * kLimbs && ((n[k / 32] >> (k % 32)) & 1u); };
    q = 0;
    if (bits != 0 && shift < bits + 1) {  // else n / 2^shift is below one half: 0
        if (shift < 1 || bits - shift > 63)
            return false;
        for (int j = 0; j < 3; ++j) {  // the 64 bits from the shift on
            const int limb = shift / 32 + j, at = 32 * j - shift % 32;
            if (limb < kLimbs && at < 64)
                q |= at < 0 ? std::uint64_t(n[limb]) >> -at : std::uint64_t(n[limb]) << at;
        }
        // Round half to even on the bits below the shift.
        if (bit(shift - 1)) {
            bool below = false;
            for (int i = 0; i < kLimbs && 32 * i < shift - 1 && !below; ++i) {
                const int top = shift - 1 - 32 * i;  // bits of limb i below the half bit
                below = (top >= 32 ? n[i] : n[i] & ((std::uint32_t(1) << top) - 1)) != 0;
            }
            if (below || (q & 1))
                ++q;
        }
    }
    return true;
}

bool append_fixed_exactly(std::string &out, long double value, int decimals, char separator)
{
    if (decimals > 9 || !std::isfinite(value))
        return false;
    std::uint64_t q = 0;
    if (!scaled_whole(value, decimals, q))
        return false;
    char digits[24];
    char *end = std::to_chars(digits, digits + sizeof digits, q).ptr;
    const int count = int(end - digits);
    // The text put together here and appended once: sign, whole digits (a
    // 0 when there are none), separator, decimals with leading zeros.
    char text[40];
    char *at = text;
    if (std::signbit(value) && q != 0)  // a value that rounds to zero carries no sign
        *at++ = '-';
    if (count <= decimals) {  // 0.00ddd
        *at++ = '0';
        if (decimals > 0)
            *at++ = separator;
        for (int k = count; k < decimals; ++k)
            *at++ = '0';
        for (const char *d = digits; d < end; ++d)
            *at++ = *d;
    } else {
        for (const char *d = digits; d < end - decimals; ++d)
            *at++ = *d;
        if (decimals > 0) {
            *at++ = separator;
            for (const char *d = end - decimals; d < end; ++d)
                *at++ = *d;
        }
    }
    out.append(text, size_t(at - text));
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
