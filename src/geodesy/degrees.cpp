// SPDX-License-Identifier: GPL-3.0-or-later
#include "geodesy/degrees.h"

#include "geodesy/numbers.h"

namespace quarbel {

QString format_degrees(long double value, QChar separator)
{
    return format_fixed(value, 3, separator);
}

DegreeEntry parse_degree_entry(const QString &text, int caret, QChar separator)
{
    if (const auto value = parse_decimal(text, separator)) {
        DegreeEntry accepted;
        accepted.outcome = DegreeEntry::Outcome::Accepted;
        accepted.value = *value;
        return accepted;
    }

    // The other decimal mark (text written under another locale) is turned
    // into ours; one of the two positions is 0, so p is where the mark stands.
    const int comma = int(text.indexOf(u',')) + 1;
    const int point = int(text.indexOf(u'.')) + 1;
    const int p = comma + point;
    if (p > 0 && !text.contains(separator) && p <= text.size()) {
        DegreeEntry repaired;
        repaired.outcome = DegreeEntry::Outcome::Repaired;
        repaired.text = text;
        repaired.text[p - 1] = separator;
        repaired.caret = p;
        return repaired;
    }

    DegreeEntry refused;
    refused.outcome = DegreeEntry::Outcome::Refused;
    refused.text = text;
    refused.caret = caret;
    if (caret > 0 && caret <= text.size()) {
        refused.text.remove(caret - 1, 1);
        refused.caret = caret - 1;
    } else if (caret > text.size()) {
        refused.caret = int(text.size());
    } else {
        refused.caret = 0;
    }
    return refused;
}

QString VeriDec(const QString &chaine, QChar separator)
{
    const int p = int(chaine.indexOf(u',')) + 1 + int(chaine.indexOf(u'.')) + 1;
    if (p == 0)
        return chaine;
    QString result = chaine;
    if (p <= result.size())
        result[p - 1] = separator;
    else
        result.append(separator);  // two marks whose positions add up past the end
    return result;
}

long double dms_to_decimal(int degrees, int minutes, int seconds, int milliseconds)
{
    return static_cast<long double>(minutes) / 60 + degrees
           + (static_cast<long double>(milliseconds) / 1000 + seconds) / 3600;
}

} // namespace quarbel
