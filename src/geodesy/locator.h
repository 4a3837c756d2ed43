#pragma once

#include "geodesy/coordinates.h"

#include <QString>
#include <QStringView>
#include <optional>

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

} // namespace quarbel
