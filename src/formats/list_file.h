// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/textfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarbel {

// Personal list files: any text file of directory lines, with an optional
// title line "[Title]".

using ListFileBytes = FileBytes;
// Largest list file read: 64 MiB, far beyond any real list (100,000 stations
// take a few megabytes); with the row limit below it bounds what a list can
// take in memory to a few hundred megabytes.
inline constexpr long long kListFileLimit = 64LL * 1024 * 1024;

// Most rows a list holds: a list of every DXCC entity and prefix is a few
// thousand rows.
inline constexpr qsizetype kListRowLimit = 1'000'000;

// Reads the file whole with read_regular_file (all the program does with it;
// its permissions are never touched): EISDIR, EINVAL or EFBIG for what is no
// list file, so that nothing can block or read forever.
ListFileBytes read_list_file(const QString &path);

struct ListFileRows {
    int error = 0;                  // EFBIG: more than kListRowLimit rows, none kept
    bool has_text = false;          // false: nothing to load, the list keeps its rows
    QStringList rows;               // in file order; title lines carry the sort mark
    QList<qsizetype> lines;         // the file's line of each row, from 1 (empty lines count)
    std::optional<QString> title;   // from the last title line, when there is one
};

// Decodes a list file (byte-order mark, else UTF-8 when valid, else
// Windows-1252), ends it at the first NUL, splits it at CR LF, CR or LF and
// drops empty lines; a file of more than kListRowLimit rows gives EFBIG and no
// rows. A title line's title is the text between its "[" and
// its first "]", empty when there is no "]".
ListFileRows list_file_rows(const QByteArray &bytes);

} // namespace quarbel
