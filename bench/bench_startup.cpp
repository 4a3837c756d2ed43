// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program against an empty main window with a menu bar:
// both real processes, offscreen, started alternately N times, each timed
// from just before its start to the moment its main window is shown and
// active (reported by the probe library loaded into both). The program runs
// from a copy in a scratch folder with a settings file that names a station,
// as a user's would, and a runtime folder of its own. A third program, the
// empty window with a line in each of the program's fonts, is timed in the
// same rounds: the goal is against it, the fonts being part of the window.
// Prints the medians and the ratios, the goal beside its own; nothing is
// checked. An argument names another build of the program to time instead;
// a second argument, a build to compare it with: the two are then also
// started alternately, each first in every other round, and the difference
// of their medians printed (what a change of the start-up gains or costs).

#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kRuns = 31;
constexpr double kGoal = 1.15;

long long monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the start to the active main window.
double start_once(const QString &program, const QString &folder, const QString &runtime)
{
    const QString output = QDir(runtime).filePath(QStringLiteral("probe.txt"));
    QFile::remove(output);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PROBE_PATH));
    env.insert(QStringLiteral("STARTUP_PROBE_OUTPUT"), output);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    const long long start = monotonic_ns();
    process.start(program, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not come up active\n", qPrintable(program));
        std::exit(1);
    }
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s ended without an active window: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return (file.readAll().trimmed().toLongLong() - start) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const QString built = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUARBEL_PATH);
    QTemporaryDir scratch;
    const QString folder = scratch.path();
    QDir().mkpath(folder + QStringLiteral("/runtime"));
    QFile::setPermissions(folder + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString runtime = folder + QStringLiteral("/runtime");
    const QString program = folder + QStringLiteral("/Quarbel");
    if (!QFile::copy(built, program)) {
        std::fprintf(stderr, "cannot copy the program to %s\n", qPrintable(folder));
        return 1;
    }
    QFile settings(folder + QStringLiteral("/Quarbel.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                   "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n");
    settings.close();

    const QString empty = QStringLiteral(BASELINE_PATH), fonts = QStringLiteral(FONTS_PATH);
    // Each once before timing: the disk cache.
    for (const QString &p : {program, empty, fonts})
        start_once(p, folder, runtime);
    std::vector<double> quarbel, baseline, floor;
    for (int i = 0; i < kRuns; ++i) {
        quarbel.push_back(start_once(program, folder, runtime));
        baseline.push_back(start_once(empty, folder, runtime));
        floor.push_back(start_once(fonts, folder, runtime));
    }
    const double q = median(quarbel), b = median(baseline), f = median(floor);
    std::vector<double> mine, other;
    if (argc > 2) {
        const QString compared = folder + QStringLiteral("/Compared");
        if (!QFile::copy(QString::fromLocal8Bit(argv[2]), compared)) {
            std::fprintf(stderr, "cannot copy %s to %s\n", argv[2], qPrintable(folder));
            return 1;
        }
        start_once(compared, folder, runtime);
        for (int i = 0; i < 2 * kRuns; ++i) {
            const bool mineFirst = i % 2 == 0;
            (mineFirst ? mine : other).push_back(start_once(mineFirst ? program : compared, folder, runtime));
            (mineFirst ? other : mine).push_back(start_once(mineFirst ? compared : program, folder, runtime));
        }
    }
    std::printf("start to active main window, offscreen, %d runs each, alternately\n", kRuns);
    std::printf("Quarbel                               median %6.1f ms\n", q);
    std::printf("empty QMainWindow                     median %6.1f ms\n", b);
    std::printf("empty window with the program's fonts median %6.1f ms\n", f);
    // The window keeps its fonts and controls: what it can be held to is
    // the window that shows the same fonts and nothing else.
    std::printf("ratio Quarbel / fonts window: %.2f  (goal: %.2f or less, %s)\n", q / f, kGoal,
                q / f <= kGoal ? "met" : "NOT met");
    std::printf("ratio Quarbel / empty window: %.2f; fonts window / empty window: %.2f\n", q / b, f / b);
    if (argc > 2)
        std::printf("%s median %.1f ms, %s median %.1f ms (%d runs each, alternately): %+.1f ms\n", argv[1],
                    median(mine), argv[2], median(other), 2 * kRuns, median(mine) - median(other));
    return 0;
}
