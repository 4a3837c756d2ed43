// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/locator.h"

#include <cmath>

namespace quarbel {

namespace {

// Characters allowed at 1-based position pos of a locator.
bool allowed_at(int pos, QChar c)
{
    switch (pos) {
    case 1:
    case 2:
        return c >= u'A' && c <= u'R';
    case 3:
    case 4:
        return c >= u'0' && c <= u'9';
    default:
        return c >= u'A' && c <= u'X';
    }
}

} // namespace

LocatorEdit filter_locator_keystroke(const QString &text, int caret)
{
    LocatorEdit out;
    out.text.reserve(text.size());
    // Character by character, so that the length (and the caret) stay put.
    for (const QChar c : text)
        out.text.append(c.toUpper());
    out.caret = caret;
    const int n = int(out.text.size());
    if (n == 0)
        return out;
    if (n == 7 && caret == 7) {
        out.text.remove(6, 1);
        out.caret = 6;
        return out;
    }
    if (caret >= 1 && caret <= 6 && caret <= n) {
        if (!allowed_at(caret, out.text[caret - 1])) {
            out.text.remove(caret - 1, 1);
            out.caret = caret - 1;
        } else if (n == 7) {
            out.text.remove(caret, 1);  // the typed character takes the place of the next
        }
    }
    return out;
}

Coordinates locator_to_position(QStringView L)
{
    auto letter = [&](int i) { return static_cast<long double>(L[i].unicode() - u'A'); };
    auto digit = [&](int i) { return static_cast<long double>(L[i].unicode() - u'0'); };
    // The 1/24 and 1/48 terms put the point at the centre of the subsquare.
    const long double lon = 20 * letter(0) + 2 * digit(2) + letter(4) / 12 + 1.0L / 24 - 180;
    const long double lat = 10 * letter(1) + digit(3) + letter(5) / 24 + 1.0L / 48 - 90;
    Coordinates c;
    c.east = lon >= 0;
    c.longitude = std::fabs(lon);
    c.north = lat >= 0;
    c.latitude = std::fabs(lat);
    return c;
}

bool locator_range_ok(const Coordinates &c)
{
    if (!(c.latitude >= 0 && c.latitude <= 89.99L))
        return false;
    if (c.east)
        return c.longitude >= 0 && c.longitude < 180;
    return c.longitude >= 0 && c.longitude <= 180;
}

std::optional<QString> position_to_locator(const Coordinates &c)
{
    if (!locator_range_ok(c))
        return std::nullopt;
    long double x = c.east ? c.longitude + 180 : 180 - c.longitude;
    // An east longitude a hair below 180 can round onto 360 here, which would
    // give the field letter S; it belongs to the last subsquare before 180.
    if (x >= 360)
        x = std::nextafter(360.0L, 0.0L);
    const long double y = c.north ? c.latitude + 90 : 90 - c.latitude;
    const long double a = std::trunc(x / 20);
    const long double b = std::trunc((x - 20 * a) / 2);
    const long double s = std::trunc((x - 20 * a - 2 * b) * 12);
    const long double d = std::trunc(y / 10);
    const long double e = std::trunc(y - 10 * d);
    const long double t = std::trunc((y - 10 * d - e) * 24);
    QString locator(6, u' ');
    locator[0] = QChar(u'A' + int(a));
    locator[1] = QChar(u'A' + int(d));
    locator[2] = QChar(u'0' + int(b));
    locator[3] = QChar(u'0' + int(e));
    locator[4] = QChar(u'A' + int(s));
    locator[5] = QChar(u'A' + int(t));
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
    for (size_t i = 0; i < n; ++i)
        if (!square_character_ok(int(i) + 1, unit(L[i])))
            return std::nullopt;
    // Letters by their offset in the alphabet, whatever their case.
    auto letter = [&](size_t i) { return static_cast<long double>((unit(L[i]) | 0x20) - u'a'); };
    auto digit = [&](size_t i) { return static_cast<long double>(unit(L[i]) - u'0'); };
    long double lon = 20 * letter(0) + 2 * digit(2) - 180;
    long double lat = 10 * letter(1) + digit(3) - 90;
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
    c.east = lon >= 0;
    c.longitude = std::fabs(lon);
    c.north = lat >= 0;
    c.latitude = std::fabs(lat);
    return c;
}

} // namespace

std::optional<Coordinates> square_centre(QStringView locator)
{
    return centre_of(locator.utf16(), size_t(locator.size()));
}

std::optional<Coordinates> square_centre(std::string_view locator)
{
    return centre_of(locator.data(), locator.size());
}

} // namespace quarbel
