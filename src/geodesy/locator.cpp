// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/locator_core.h"

#include <cmath>

namespace quarbel {

// Turns positions, held as magnitudes with hemisphere flags, into six-character locators and back.
// Going out, a range check comes first, then each axis is shifted to start at zero and split into
// ever finer cells by truncation. Coming back, both public readers share one template that checks
// every character before doing arithmetic and returns a cell's centre, so a round trip seldom
// restores the starting point.
bool locator_range_ok(const Coordinates &c)
{
    // Written as a negated test so that a NaN latitude is refused too; the 89.99 limit keeps the
    // shifted latitude below 180, hence the field letter at R or lower.
    if (!(c.latitude >= 0 && c.latitude <= 89.99L))
        return false;
    if (c.east)
        return c.longitude >= 0 && c.longitude < 180;
    // West may reach 180 because it shifts to 0, field A, whereas 180 east would shift to 360.
    return c.longitude >= 0 && c.longitude <= 180;
}

std::optional<std::string> locator_text(const Coordinates &c)
{
    if (!locator_range_ok(c))
        return std::nullopt;
    long double x = c.east ? c.longitude + 180 : 180 - c.longitude;
    // An east longitude a hair below 180 can round onto 360 here, which would
    // give the field letter S; it belongs to the last subsquare before 180.
    if (x >= 360)
        x = std::nextafter(360.0L, 0.0L);
    const long double y = c.north ? c.latitude + 90 : 90 - c.latitude;
    // For 2.35 east, 48.85 north, x is 182.35 and y 138.85: a=9, b=1, s=4, d=13, e=8, t=20, giving
    // JN18EU.
    const long double a = std::trunc(x / 20);
    const long double b = std::trunc((x - 20 * a) / 2);
    const long double s = std::trunc((x - 20 * a - 2 * b) * 12);
    const long double d = std::trunc(y / 10);
    const long double e = std::trunc(y - 10 * d);
    const long double t = std::trunc((y - 10 * d - e) * 24);
    std::string locator(6, ' ');
    locator[0] = char('A' + int(a));
    locator[1] = char('A' + int(d));
    locator[2] = char('0' + int(b));
    locator[3] = char('0' + int(e));
    locator[4] = char('A' + int(s));
    locator[5] = char('A' + int(t));
    return locator;
}

bool square_character_ok(int pos, char16_t c)
{
    if (pos == 3 || pos == 4 || pos == 7 || pos == 8)
        return c >= u'0' && c <= u'9';
    if (c >= u'a' && c <= u'z')
        c = char16_t(c - (u'a' - u'A'));
    const char16_t last = pos <= 2 ? u'R' : u'X';
    return pos >= 1 && pos <= 6 && c >= u'A' && c <= last;
}

namespace {

// One code unit as a UTF-16 value; a byte above 0x7f stays above it.
char16_t unit(char c) { return static_cast<unsigned char>(c); }
char16_t unit(char16_t c) { return c; }

template <typename Char>
std::optional<Coordinates> centre_of(const Char *L, size_t n)
{
    if (n != 4 && n != 6 && n != 8)
        return std::nullopt;
    // This must precede the sums: letter() and digit() give meaningful offsets only for characters
    // of the right kind.
    for (size_t i = 0; i < n; ++i)
        if (!square_character_ok(int(i) + 1, unit(L[i])))
            return std::nullopt;
    // Letters by their offset in the alphabet, whatever their case.
    auto letter = [&](size_t i) { return static_cast<long double>((unit(L[i]) | 0x20) - u'a'); };
    auto digit = [&](size_t i) { return static_cast<long double>(unit(L[i]) - u'0'); };
    long double lon = 20 * letter(0) + 2 * digit(2) - 180;
    long double lat = 10 * letter(1) + digit(3) - 90;
    // JN18 has its south-west corner at 2 east, 48 north; half a square more gives 3 and 48.5.
    if (n == 4) {
        lon += 1;
        lat += 0.5L;
    } else if (n == 6) {
        // The same sums, in the same order, as locator_to_position.
        lon = 20 * letter(0) + 2 * digit(2) + letter(4) / 12 + 1.0L / 24 - 180;
        lat = 10 * letter(1) + digit(3) + letter(5) / 24 + 1.0L / 48 - 90;
    } else {
        lon = 20 * letter(0) + 2 * digit(2) + letter(4) / 12 + digit(6) / 120 + 1.0L / 240 - 180;
        lat = 10 * letter(1) + digit(3) + letter(5) / 24 + digit(7) / 240 + 1.0L / 480 - 90;
    }
    Coordinates c;
    // Zero counts as east, and likewise as north below.
    c.east = lon >= 0;
    c.longitude = std::fabs(lon);
    c.north = lat >= 0;
    c.latitude = std::fabs(lat);
    return c;
}

} // namespace

std::optional<Coordinates> square_centre_utf16(std::u16string_view locator)
{
    return centre_of(locator.data(), locator.size());
}

std::optional<Coordinates> square_centre(std::string_view locator)
{
    return centre_of(locator.data(), locator.size());
}

} // namespace quarbel
