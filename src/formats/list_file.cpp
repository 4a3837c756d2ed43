// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/list_file.h"

#include "formats/dx_line.h"
#include "formats/textfile.h"

#include <cerrno>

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
    const QString decoded = decode_text(bytes).text;
    QStringView text(decoded);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text = text.first(nul);
    content.has_text = !text.isEmpty();

    // Lines are taken straight from the text, so that empty lines cost
    // nothing and each row holds only its own characters.
    qsizetype number = 0;  // of the line at hand, from 1
    auto add = [&content, &number](QStringView line) {
        ++number;
        if (line.isEmpty())
            return true;
        if (content.rows.size() == kListRowLimit) {
            content.error = EFBIG;
            content.rows.clear();
            content.lines.clear();
            content.title.reset();
            return false;
        }
        content.lines.append(number);
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            content.title = close < 0 ? QString() : line.sliced(1, close - 1).toString();
            QString row;
            row.reserve(kSortMark.size() + line.size());
            row.append(kSortMark).append(line);
            content.rows.append(std::move(row));
        } else {
            content.rows.append(line.toString());
        }
        return true;
    };
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (!add(text.sliced(start, i - start)))
            return content;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        add(text.sliced(start));
    return content;
}

} // namespace quarbel
