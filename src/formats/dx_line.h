// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quarbel {

// Directory rows: prefix TAB name TAB latitude TAB longitude [TAB UTC offset].
// Nothing here touches a widget or the locale; the separator is passed in.

// One directory line as read.
struct DxEntry {
    QString prefix;
    QString name;
    long double latitude = 0;  // as written; the side is `north`
    bool north = true;
    QString latitude_text;     // token without its letter, decimal mark as the separator
    long double longitude = 0;
    bool east = true;
    QString longitude_text;
    QString utc;               // the rest after the fourth TAB, at most 100 characters

    friend bool operator==(const DxEntry &, const DxEntry &) = default;
};

// The steps of reading a line, in order. A malformed line stops at one of
// them; whatever was read before it has already been applied to the DX
// station, so the step decides what a failed pick leaves behind.
enum class DxLineStep {
    Prefix,          // no TAB at all
    Name,            // no TAB after the name
    LatitudeToken,   // no TAB after the latitude
    LatitudeSide,    // neither N nor S in the latitude token
    LatitudeNumber,  // the latitude does not read
    LongitudeSide,   // neither E nor W in the longitude token
    LongitudeNumber, // the longitude does not read
    Complete,        // the whole line was read
};

struct DxLineReading {
    DxEntry entry;  // fields read before `stopped_at`
    DxLineStep stopped_at = DxLineStep::Complete;

    bool ok() const { return stopped_at == DxLineStep::Complete; }
    // Whether `step` was passed (its field in `entry` holds what it read).
    bool passed(DxLineStep step) const { return stopped_at > step; }
};

// Reads a line. The hemisphere comes from a letter anywhere in the token (N
// before S, E before W, case counts); the character dropped is always the
// last one. A token may carry ',' or '.' as its decimal mark, not both.
DxLineReading read_dx_line(QStringView line, QChar separator);

// Longest UTC offset text shown.
inline constexpr qsizetype kUtcLength = 100;

// Text before the first TAB (the whole row when it has none).
QStringView row_prefix(QStringView row);

// Put in front of a header row before sorting so that it stays on top.
inline constexpr QStringView kSortMark = u"!!!";

// Sorts rows into directory order: case ignored, rows carrying the sort mark
// before all others, the exact text deciding between rows that differ only in
// case. Then, when row 0 is a marked header ("!!!["), its mark comes off and
// the result is true: row 0 is the header to show. Other marked rows keep
// their mark. `lines`, when given, holds one number for each row and is put
// in the same order, so that each row keeps the line it came from.
bool sort_directory(QStringList &rows, QList<qsizetype> *lines = nullptr);

// Prefix search: the row of `rows` (in directory order) that a typed prefix
// lands on. Only a..z of `typed` are upper-cased; row prefixes are compared
// as stored, character by character. The first row whose prefix begins with
// the whole text, failing that the row reached by the longest matching part,
// moved on to the last row whose next character sorts below the typed one.
// 0 when nothing matches (the header, in a list that has one).
qsizetype prefix_search(const QStringList &rows, QStringView typed);

// A built-in row with its coordinate tokens rewritten from the stored ','
// into `separator` (35,83N -> 35.83N, 114E stays 114E). Rows with fewer than
// three TABs come back unchanged, and so does a token that does not read.
QString rerender_builtin_row(const QString &row, QChar separator);

} // namespace quarbel
