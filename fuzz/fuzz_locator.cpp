// SPDX-License-Identifier: GPL-3.0-or-later
// The locator typing rule and both conversions.

#include "fuzz_support.h"

#include "geodesy/locator.h"

#include <cmath>

using namespace quarbel;

namespace {

bool valid_locator(const QString &t)
{
    if (t.size() != 6)
        return false;
    auto in = [](QChar c, char lo, char hi) { return c >= QChar(lo) && c <= QChar(hi); };
    return in(t[0], 'A', 'R') && in(t[1], 'A', 'R') && in(t[2], '0', '9') && in(t[3], '0', '9')
           && in(t[4], 'A', 'X') && in(t[5], 'A', 'X');
}

// Magnitudes and hemisphere flags, the form the locator conversion takes.
Coordinates normalised(const Coordinates &c)
{
    Coordinates n;
    const long double lat = c.signed_latitude(), lon = c.signed_longitude();
    n.north = lat >= 0;
    n.latitude = lat < 0 ? -lat : lat;
    n.east = lon >= 0;
    n.longitude = lon < 0 ? -lon : lon;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t caretByte = in.byte();
    Coordinates c;
    c.latitude = in.raw<double>();
    c.longitude = in.raw<double>();
    const uint8_t flags = in.byte();
    c.north = flags & 1;
    c.east = flags & 2;
    const QString text = in.rest_text();

    const int caret = int(caretByte % (text.size() + 1));
    const LocatorEdit edit = filter_locator_keystroke(text, caret);
    fuzz::require(edit.caret >= 0 && edit.caret <= edit.text.size(), "keystroke caret");
    // The rule is stable: applying it again to its own result changes nothing
    // that was already accepted.
    const LocatorEdit again = filter_locator_keystroke(edit.text, edit.caret);
    fuzz::require(again.text.size() <= edit.text.size(), "keystroke rule grows text");

    if (valid_locator(edit.text)) {
        const Coordinates centre = normalised(locator_to_position(edit.text));
        const auto back = position_to_locator(centre);
        fuzz::require(back && *back == edit.text, "locator -> centre -> locator");
    }
    if (std::isfinite(double(c.latitude)) && std::isfinite(double(c.longitude))) {
        if (const auto locator = position_to_locator(c)) {
            fuzz::require(locator->size() == 6 && fuzz::printable(*locator), "locator text");
            const Coordinates centre = normalised(locator_to_position(*locator));
            fuzz::require(position_to_locator(centre) == locator, "centre keeps its locator");
        }
    }
    return 0;
}
