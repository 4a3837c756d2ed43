// SPDX-License-Identifier: GPL-3.0-or-later
// The locator fields' typing rule and the Qt forms of the locator core.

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

std::optional<QString> position_to_locator(const Coordinates &c)
{
    const std::optional<std::string> text = locator_text(c);
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(text->data(), qsizetype(text->size()));
}

std::optional<Coordinates> square_centre(QStringView locator)
{
    return square_centre_utf16(std::u16string_view(locator.utf16(), std::size_t(locator.size())));
}

} // namespace quarbel
