// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// qrb run as a separate process with the given standard input, as a
// script runs it.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

struct QrbRun {
    int exitCode = -1;  // -1: did not finish, or crashed
    QByteArray out;
    QByteArray err;
};

inline QrbRun run_qrb(const QStringList &args, const QByteArray &input = {}, int timeoutMs = 30000)
{
    QProcess process;
    process.start(QStringLiteral(QRB_PATH), args);
    QrbRun run;
    if (!process.waitForStarted(timeoutMs))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
