// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geodesy/coordinates.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

namespace quarbel {

// Text and caret of a locator field after the typing rule.
struct LocatorEdit {
    QString text;
    int caret = 0;  // characters before the caret

    friend bool operator==(const LocatorEdit &, const LocatorEdit &) = default;
};

// Applied after every change the user makes in a locator field: upper-cases
// the text and removes the character just typed when it does not belong at
// its position (A-R, A-R, 0-9, 0-9, A-X, A-X); a character typed into a full
// locator replaces the one after it, a seventh one typed at the end goes.
LocatorEdit filter_locator_keystroke(const QString &text, int caret);

// Centre of the subsquare of a six-character locator. The characters are
// taken by their codes and not validated (start-up relies on that).
Coordinates locator_to_position(QStringView locator);

// Whether a position lies where a locator can be formed: latitude magnitude
// 0 to 89.99 in either hemisphere, longitude 0 to 180 west, 0 to below 180
// east. Negative magnitudes are outside.
bool locator_range_ok(const Coordinates &c);

// Six-character locator of a position, or nothing outside that range.
std::optional<QString> position_to_locator(const Coordinates &c);

// Whether c may stand at 1-based position pos (1 to 8) of a locator of 4, 6
// or 8 characters: A-R, A-R, 0-9, 0-9, A-X, A-X, 0-9, 0-9, letters in either
// case, ASCII only (no case mapping is applied, so no other script's letter
// can turn into one of these).
bool square_character_ok(int pos, char16_t c);

// Centre of the square a locator of 4, 6 or 8 characters names, in either
// case: the square (2 x 1 degrees), the subsquare (5 x 2.5 minutes, the same
// value as locator_to_position) or the extended square (30 x 15 seconds).
// Nothing for any other length or a character out of place.
std::optional<Coordinates> square_centre(QStringView locator);
std::optional<Coordinates> square_centre(std::string_view locator);  // ASCII bytes

} // namespace quarbel
