#include "formats/list_file.h"

#include "formats/dx_line.h"
#include "formats/textfile.h"

namespace quarbel {

ListFileBytes read_list_file(const QString &path)
{
    // A list of 100,000 stations is a few megabytes; a file above the limit
    // is no list, and reading it could exhaust the memory.
    return read_regular_file(path, kListFileLimit);
}

ListFileRows list_file_rows(const QByteArray &bytes)
{
    ListFileRows content;
    QStringList lines = split_lines(decode_text(bytes).text, true);
    content.has_text = !lines.isEmpty();
    content.rows.reserve(lines.size());
    for (QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            content.title = close < 0 ? QString() : line.mid(1, close - 1);
            line.prepend(kSortMark);
        }
        content.rows.append(std::move(line));
    }
    return content;
}

} // namespace quarbel
