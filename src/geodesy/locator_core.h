// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Maidenhead locators in plain C++: ASCII bytes in, ASCII bytes out. The Qt
// forms of locator.h give the same answers through these.

#include "geodesy/coordinates.h"

#include <optional>
#include <string>
#include <string_view>

namespace quarbel {

// Whether a position lies where a locator can be formed: latitude magnitude
// 0 to 89.99 in either hemisphere, longitude 0 to 180 west, 0 to below 180
// east. Negative magnitudes are outside.
bool locator_range_ok(const Coordinates &c);

// Six-character locator of a position ("JN18EU"), or nothing outside that
// range.
std::optional<std::string> locator_text(const Coordinates &c);

// Whether c may stand at 1-based position pos (1 to 8) of a locator of 4, 6
// or 8 characters: A-R, A-R, 0-9, 0-9, A-X, A-X, 0-9, 0-9, letters in either
// case, ASCII only (no case mapping is applied, so no other script's letter
// can turn into one of these).
bool square_character_ok(int pos, char16_t c);

// Centre of the square a locator of 4, 6 or 8 characters names, in either
// case: the square (2 x 1 degrees), the subsquare (5 x 2.5 minutes, the same
// value as locator_to_position) or the extended square (30 x 15 seconds).
// Nothing for any other length or a character out of place.
std::optional<Coordinates> square_centre(std::string_view locator);  // ASCII bytes
std::optional<Coordinates> square_centre_utf16(std::u16string_view locator);

} // namespace quarbel
