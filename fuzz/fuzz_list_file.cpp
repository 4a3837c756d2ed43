// SPDX-License-Identifier: GPL-3.0-or-later
// A list file as the program loads it: decoding, the rows, their order and the
// prefix search over them with a typed text taken from the same input.

#include "fuzz_support.h"

#include "formats/dx_line.h"
#include "formats/list_file.h"

#include <QHash>

using namespace quarbel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t typedLength = in.byte() % 16;
    QByteArray typedBytes;
    for (int i = 0; i < typedLength; ++i)
        typedBytes.append(char(in.byte()));
    const QByteArray bytes = in.rest_bytes();

    ListFileRows rows = list_file_rows(bytes);
    if (!rows.has_text)
        fuzz::require(rows.rows.isEmpty(), "rows without text");
    for (const QString &row : rows.rows) {
        fuzz::require(!row.isEmpty(), "empty row kept");
        fuzz::require(!row.contains(u'\r') && !row.contains(u'\n') && !row.contains(QChar(0)),
                      "line end or NUL inside a row");
    }
    const qsizetype count = rows.rows.size();
    fuzz::require(rows.lines.size() == count, "a line number for each row");
    for (qsizetype i = 0; i < count; ++i)
        fuzz::require(rows.lines[i] > (i == 0 ? 0 : rows.lines[i - 1]), "line numbers rise");
    // Each row keeps its line through the sort.
    QHash<QString, QList<qsizetype>> linesOf;
    for (qsizetype i = 0; i < count; ++i)
        linesOf[rows.rows[i]].append(rows.lines[i]);
    sort_directory(rows.rows, &rows.lines);
    fuzz::require(rows.rows.size() == count && rows.lines.size() == count, "sort keeps every row");
    for (qsizetype i = 0; i < count; ++i) {
        QString row = rows.rows[i];
        if (i == 0 && row.startsWith(u'[') && !linesOf.contains(row))
            row.prepend(kSortMark);  // the header lost its mark
        fuzz::require(linesOf.value(row).contains(rows.lines[i]), "a row keeps its line");
    }
    const QString typed = QString::fromLatin1(typedBytes);
    const qsizetype found = prefix_search(rows.rows, typed);
    fuzz::require(found >= 0 && (found == 0 || found < rows.rows.size()), "search row in range");
    return 0;
}
