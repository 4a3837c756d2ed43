// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/builtin_directory.h"

#include <QFile>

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

} // namespace quarbel
