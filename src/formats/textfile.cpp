// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/textfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel {

namespace {

const char utf8Mark[] = "\xEF\xBB\xBF";
const char utf16LEMark[] = "\xFF\xFE";
const char utf16BEMark[] = "\xFE\xFF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence. Bytes that fail this are taken as Windows-1252.
bool is_valid_utf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;   // overlong
            else if (c == 0xED)
                high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;   // overlong
            else if (c == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

// Windows-1252 for 0x80..0x9F; the five unassigned bytes keep their C1 code
// points, as Windows itself converts them. 0xA0..0xFF equal Latin-1.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString from_windows_1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        *out++ = QChar(c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : char16_t(c));
    }
    return text;
}

QString decode_with(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // The mark is already gone: a second one is text, not another mark.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless
                                         | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

DecodedText decode_text(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Mark))
        return {decode_with(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3)),
                TextEncoding::Utf8Bom};
    if (bytes.startsWith(utf16LEMark))
        return {decode_with(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2)),
                TextEncoding::Utf16LE};
    if (bytes.startsWith(utf16BEMark))
        return {decode_with(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2)),
                TextEncoding::Utf16BE};
    if (is_valid_utf8(bytes))
        return {QString::fromUtf8(bytes), TextEncoding::Plain8Bit};
    return {from_windows_1252(bytes), TextEncoding::Plain8Bit};
}

QByteArray encode_text(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Plain8Bit:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray(utf8Mark) + text.toUtf8();
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return QByteArray(utf16LEMark) + QByteArray(encoder.encode(text));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return QByteArray(utf16BEMark) + QByteArray(encoder.encode(text));
    }
    }
    return text.toUtf8();
}

QStringList split_lines(const QString &text, bool nulEndsText)
{
    QStringView rest(text);
    if (nulEndsText) {
        const qsizetype nul = rest.indexOf(QChar(u'\0'));
        if (nul >= 0)
            rest = rest.first(nul);
    }

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = rest.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rest[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(rest.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && rest[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(rest.sliced(start).toString());
    return lines;
}

FileBytes read_regular_file(const QString &path, qint64 limit)
{
    FileBytes file;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        file.error = errno;
    else if (file.size = qint64(info.st_size); S_ISDIR(info.st_mode))
        file.error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        file.error = EINVAL;
    else if (info.st_size > limit)
        file.error = EFBIG;
    if (file.error != 0) {
        ::close(fd);
        return file;
    }

    // Room for a little more than the limit, so that a file that grew
    // meanwhile (or reports no size at all, as many system files do) is seen
    // to be too large without reading all of it. Reads are of at least 64 KiB,
    // as some of those files refuse small ones.
    constexpr qsizetype kChunk = 64 * 1024;
    const qint64 most = limit + kChunk;
    QByteArray bytes(qsizetype(qMin<qint64>(qMax<qint64>(info.st_size + 1, kChunk), most)),
                     Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > limit)
                break;
            bytes.resize(qsizetype(qMin<qint64>(qint64(bytes.size()) * 2, most)));
        }
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file.error = errno;
            break;
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    if (file.error == 0 && total > limit)
        file.error = EFBIG;
    if (file.error == 0) {
        bytes.truncate(total);
        file.bytes = std::move(bytes);
    }
    return file;
}

} // namespace quarbel
