// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quarbel {

// Shown form of a degree value: three decimals, no hemisphere letter
// (48.854, 2.375; a signed local value keeps its minus sign).
QString format_degrees(long double value, QChar separator);

// What a latitude or longitude field makes of its text after each change.
struct DegreeEntry {
    enum class Outcome { Accepted, Repaired, Refused };
    Outcome outcome = Outcome::Accepted;
    long double value = 0;  // Accepted: the number as typed (no range check)
    QString text;           // Repaired / Refused: the text to put back
    int caret = 0;          // Repaired / Refused: characters before the caret

    friend bool operator==(const DegreeEntry &, const DegreeEntry &) = default;
};

// text: the non-empty field text; caret: characters before the caret.
// Accepted when the whole text reads as a number; Repaired when it holds the
// other decimal mark (',' for '.', or the reverse); Refused otherwise, with
// the character just before the caret removed (the caller beeps).
DegreeEntry parse_degree_entry(const QString &text, int caret, QChar separator);

// Stored degree text with its decimal mark (the first ',' or '.') replaced by
// the given separator: "N48,854" -> "N48.854"; text without a mark is kept.
QString VeriDec(const QString &chaine, QChar separator);

// Degrees, minutes, seconds and milliseconds of arc to decimal degrees.
long double dms_to_decimal(int degrees, int minutes, int seconds, int milliseconds);

} // namespace quarbel
