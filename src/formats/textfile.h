// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quarbel {

// How a text file was stored, so that a file can be written back the way it
// was found.
enum class TextEncoding {
    Plain8Bit,  // no byte-order mark; read as UTF-8 or Windows-1252, written as UTF-8
    Utf8Bom,
    Utf16LE,
    Utf16BE,
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Plain8Bit;

    friend bool operator==(const DecodedText &, const DecodedText &) = default;
};

// Whole-file decoding. A UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects
// that encoding and is dropped. Without one the bytes are UTF-8 when they are
// valid UTF-8, and Windows-1252 otherwise (files made on Windows machines).
DecodedText decode_text(const QByteArray &bytes);

// The reverse: Plain8Bit gives UTF-8 without a mark, the others start with
// their mark.
QByteArray encode_text(const QString &text, TextEncoding encoding);

// A whole file as read by read_regular_file.
struct FileBytes {
    int error = 0;     // errno of the failed open or read; 0 when read
    QByteArray bytes;
    qint64 size = -1;  // the size the open file reported; -1 when not learned
};

// Opens the file for reading only and reads it whole, never more than `limit`
// bytes. The open does not block, so that a pipe at the path cannot hold the
// program up. A directory gives EISDIR, any other file that is not a regular
// one (a pipe, a device) EINVAL, and a file above `limit` (also one that grew
// past it while being read) EFBIG.
FileBytes read_regular_file(const QString &path, qint64 limit);

// Lines of a text. A line ends at CR LF, at a lone CR or at a lone LF; a line
// end after the last line adds no empty line. With nulEndsText the first NUL
// character ends the text.
QStringList split_lines(const QString &text, bool nulEndsText);

} // namespace quarbel
