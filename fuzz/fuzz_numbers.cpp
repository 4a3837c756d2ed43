// SPDX-License-Identifier: GPL-3.0-or-later
// The number reader, the degree entry rule, VeriDec and the formatters, over
// any text and the whole range of extended values.

#include "fuzz_support.h"

#include "geodesy/degrees.h"
#include "geodesy/numbers.h"

#include <cmath>

using namespace quarbel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QChar sep = fuzz::separator_from(in.byte());
    const int decimals = in.byte() % 8;
    const long double raw = in.raw<long double>();
    const QString text = in.rest_text();

    // Every finite value formats to printable text that reads back.
    if (std::isfinite(raw)) {
        const QString fixed = format_fixed(raw, decimals, sep);
        fuzz::require(!fixed.isEmpty() && fuzz::printable(fixed), "format_fixed text");
        fuzz::require(parse_decimal(fixed, sep).has_value(), "format_fixed reads back");
        const QString general = format_general(raw, sep);
        fuzz::require(!general.isEmpty() && fuzz::printable(general), "format_general text");
        fuzz::require(fuzz::printable(format_degrees(raw, sep)), "format_degrees text");
        fuzz::require(fuzz::printable(rounded_integer_text(raw)), "rounded_integer_text");
    }

    if (const auto value = parse_decimal(text, sep)) {
        fuzz::require(std::isfinite(*value), "parse_decimal gives a finite value");
        // Shown with three decimals, the value reads back to the same shown text.
        const QString shown = format_fixed(*value, 3, sep);
        const auto again = parse_decimal(shown, sep);
        fuzz::require(again && format_fixed(*again, 3, sep) == shown, "fixed round trip");
    }
    parse_integer(text);

    if (!text.isEmpty()) {
        const int caret = int(in.left() % (size_t(text.size()) + 1));
        const DegreeEntry entry = parse_degree_entry(text, caret, sep);
        if (entry.outcome != DegreeEntry::Outcome::Accepted) {
            fuzz::require(entry.caret >= 0 && entry.caret <= entry.text.size(), "entry caret");
            fuzz::require(entry.text.size() <= text.size(), "entry text grows");
        }
    }
    const QString fixed = VeriDec(text, sep);
    // With both marks the one replaced is found by their positions added up,
    // which may lie past the end: then the separator is appended.
    const bool bothMarks = text.contains(u',') && text.contains(u'.');
    fuzz::require(fixed.size() == text.size() || (bothMarks && fixed.size() == text.size() + 1),
                  "VeriDec changes the length");
    return 0;
}
