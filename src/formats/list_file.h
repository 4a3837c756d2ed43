#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quarbel {

// Personal list files: any text file of directory lines, with an optional
// title line "[Title]".

struct ListFileBytes {
    int error = 0;     // errno of the failed open or read; 0 when read
    QByteArray bytes;
};

// Largest list file read: 256 MiB, far beyond any real list.
inline constexpr long long kListFileLimit = 256LL * 1024 * 1024;

// Opens the file for reading (all the program does with it; its permissions
// are never touched) and reads it whole. A directory gives EISDIR, any other
// file that is not a regular one (a pipe, a device) EINVAL, so that nothing
// can block or read forever, and a file above kListFileLimit EFBIG.
ListFileBytes read_list_file(const QString &path);

struct ListFileRows {
    bool has_text = false;          // false: nothing to load, the list keeps its rows
    QStringList rows;               // in file order; title lines carry the sort mark
    std::optional<QString> title;   // from the last title line, when there is one
};

// Decodes a list file (byte-order mark, else UTF-8 when valid, else
// Windows-1252), ends it at the first NUL, splits it at CR LF, CR or LF and
// drops empty lines. A title line's title is the text between its "[" and
// its first "]", empty when there is no "]".
ListFileRows list_file_rows(const QByteArray &bytes);

} // namespace quarbel
