// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for qrb's modes on Qt: a program that links QtCore alone and
// prints one line made with it.

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    const QString line = QStringLiteral("%1 %2\n").arg(QString::fromLocal8Bit(argc > 1 ? argv[1] : ""),
                                                        QString::number(argc));
    std::fputs(line.toUtf8().constData(), stdout);
    return 0;
}
