// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program itself run as a process, for the tests that signal it.

#include <QFile>
#include <QtGlobal>

#include <csignal>

// Whether the process catches SIGTERM yet (bit 15 of the caught-signal mask).
inline bool catches_termination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}
