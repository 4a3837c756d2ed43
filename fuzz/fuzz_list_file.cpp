// A list file as the program loads it: decoding, the rows, their order and the
// prefix search over them with a typed text taken from the same input.

#include "fuzz_support.h"

#include "formats/dx_line.h"
#include "formats/list_file.h"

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
    sort_directory(rows.rows);
    fuzz::require(rows.rows.size() == count, "sort keeps every row");
    const QString typed = QString::fromLatin1(typedBytes);
    const qsizetype found = prefix_search(rows.rows, typed);
    fuzz::require(found >= 0 && (found == 0 || found < rows.rows.size()), "search row in range");
    return 0;
}
