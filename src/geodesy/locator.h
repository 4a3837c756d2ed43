// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Locators for the widgets: the typing rule, and the Qt forms of
// locator_core.h.

#include "geodesy/locator_core.h"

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

// locator_text as a QString.
std::optional<QString> position_to_locator(const Coordinates &c);

// square_centre over the text's UTF-16 code units.
std::optional<Coordinates> square_centre(QStringView locator);

} // namespace quarbel
