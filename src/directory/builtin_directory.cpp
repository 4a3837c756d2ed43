// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/builtin_directory.h"

#include <QFile>
#include <QResource>

namespace quarbel {

QStringList builtin_directory_rows()
{
    QFile file(QStringLiteral(":/dxcc.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList rows = QString::fromUtf8(file.readAll()).split(u'\n');
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

QStringList builtin_directory_rows_beginning(QStringView text)
{
    // The stored bytes themselves when they are stored as they are (see
    // CMakeLists.txt), without a file's machinery.
    const QResource resource(QStringLiteral(":/dxcc.tsv"));
    QByteArray all;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        all = QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    } else {
        QFile file(QStringLiteral(":/dxcc.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        all = file.readAll();
    }
    QStringList rows;
    for (qsizetype from = 0; from < all.size();) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = QByteArrayView(all).sliced(from, end - from);
        const qsizetype tab = line.indexOf('\t');
        // A prefix is ASCII, so it begins the text byte for character.
        bool begins = tab > 0 && tab <= text.size();
        for (qsizetype i = 0; begins && i < tab; ++i)
            begins = static_cast<unsigned char>(line[i]) < 0x80 && text[i] == QLatin1Char(line[i]);
        if (begins)
            rows.append(QString::fromUtf8(line));
        from = end + 1;
    }
    return rows;
}

} // namespace quarbel
