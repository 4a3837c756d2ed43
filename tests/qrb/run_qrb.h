// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// qrb run as a separate process with the given standard input, as a
// script runs it.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The command that starts the qrb program at `program`: the program itself,
// or, in a cross build whose tests run under an emulator (QRB_EMULATOR, set
// by tests/cross), the emulator given the program, since without
// binfmt_misc the kernel cannot start a foreign program. The emulator hands
// its environment (LD_DEBUG, LD_TRACE_LOADED_OBJECTS) to the program's own
// dynamic loader.
inline QStringList qrb_command(const QString &program)
{
#ifdef QRB_EMULATOR
    return {QStringLiteral(QRB_EMULATOR), program};
#else
    return {program};
#endif
}

inline void start_qrb(QProcess &process, const QString &program, const QStringList &args)
{
    QStringList command = qrb_command(program);
    const QString first = command.takeFirst();
    process.start(first, command + args);
}

struct QrbRun {
    int exitCode = -1;  // -1: did not finish, or crashed
    QByteArray out;
    QByteArray err;
};

inline QrbRun run_qrb(const QStringList &args, const QByteArray &input = {}, int timeoutMs = 30000)
{
    QProcess process;
    start_qrb(process, QStringLiteral(QRB_PATH), args);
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
