// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of qrb --batch against GeodSolve (GeographicLib's command-line
// solver, Debian geographiclib-tools) on the same million station pairs
// given as latitude and longitude, each program a real process reading a
// file on standard input. The two run alternately; medians of the runs and
// their ratio are printed with the goal beside them. Nothing is checked.

#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace {

constexpr int kPairs = 1'000'000;
constexpr int kRuns = 3;
// qrb at least 18 times GeodSolve's lines a second: the least of the last
// speed round, not to fall behind.
constexpr double kGoal = 18;

// Seconds from start to exit; the output goes to `output`.
double run(const QString &program, const QStringList &args, const QString &input, const QString &output)
{
    QProcess process;
    process.setStandardInputFile(input);
    process.setStandardOutputFile(output);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    return clock.nsecsElapsed() / 1e9;
}

QList<QByteArray> lines_of(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines;
    while (lines.size() < count && !file.atEnd())
        lines.append(file.readLine().trimmed());
    return lines;
}

} // namespace

int main()
{
    const QString geodSolve = QStandardPaths::findExecutable(QStringLiteral("GeodSolve"));
    if (geodSolve.isEmpty()) {
        std::fprintf(stderr, "GeodSolve not found (Debian package geographiclib-tools)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString ours = dir.filePath("pairs.txt"), theirs = dir.filePath("pairs_geod.txt");
    {
        std::mt19937_64 rng(1852);
        auto uniform = [&] { return double(rng() >> 11) * 0x1.0p-53; };
        auto latitude = [&] { return std::asin(2 * uniform() - 1) * 180 / std::numbers::pi; };
        auto longitude = [&] { return 360 * uniform() - 180; };
        std::FILE *a = std::fopen(ours.toLocal8Bit().constData(), "w");
        std::FILE *b = std::fopen(theirs.toLocal8Bit().constData(), "w");
        for (int i = 0; i < kPairs; ++i) {
            const double lat1 = latitude(), lon1 = longitude(), lat2 = latitude(), lon2 = longitude();
            std::fprintf(a, "%.6f,%.6f %.6f,%.6f\n", lat1, lon1, lat2, lon2);
            std::fprintf(b, "%.6f %.6f %.6f %.6f\n", lat1, lon1, lat2, lon2);
        }
        std::fclose(a);
        std::fclose(b);
    }
    // The sphere of the program: radius 180 * 60 * 1.852 km / pi, flattening 0.
    const QStringList geodArgs{"-i", "-e", "6366707.0195", "0"};
    const QString outOurs = dir.filePath("out.txt"), outTheirs = dir.filePath("out_geod.txt");

    std::vector<double> q, g;
    for (int r = 0; r < kRuns; ++r) {
        q.push_back(run(QStringLiteral(QRB_PATH), {"--batch"}, ours, outOurs));
        g.push_back(run(geodSolve, geodArgs, theirs, outTheirs));
    }

    // The same work: the same answers, to the shown decimal.
    const QList<QByteArray> a = lines_of(outOurs, 1000), b = lines_of(outTheirs, 1000);
    double worstAzimuth = 0, worstKm = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const QList<QByteArray> x = a[i].split(' '), y = b[i].simplified().split(' ');
        double azimuth = y.value(0).toDouble();
        if (azimuth < 0)
            azimuth += 360;
        double d = std::fabs(x.value(0).toDouble() - azimuth);
        worstAzimuth = std::max(worstAzimuth, std::min(d, 360 - d));
        worstKm = std::max(worstKm, std::fabs(x.value(1).toDouble() - y.value(2).toDouble() / 1000));
    }

    const double mq = median(q), mg = median(g);
    std::printf("%d pairs as LAT,LON, %d runs each (first 1000 answers within %.2f degree and %.2f km)\n",
                kPairs, kRuns, worstAzimuth, worstKm);
    std::printf("qrb --batch   median %6.2f s  %6.2f us a line\n", mq, mq * 1e6 / kPairs);
    std::printf("GeodSolve -i  median %6.2f s  %6.2f us a line\n", mg, mg * 1e6 / kPairs);
    std::printf("throughput qrb / GeodSolve: %.1f times  (goal: %.0f times or more, %s)\n", mg / mq, kGoal,
                mg / mq >= kGoal ? "met" : "NOT met");
    return 0;
}
