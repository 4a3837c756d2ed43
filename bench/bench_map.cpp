// SPDX-License-Identifier: GPL-3.0-or-later
// The great-circle map: a DX keystroke's redraw at 800 x 800, the
// re-projection when the local station changes, qrb --map end to end, and
// the memory of the largest map qrb draws against its own image.
// Medians, each beside a baseline measured in the same run.
//
//   bin/bench_map [path/to/qrb]      (offscreen unless QT_QPA_PLATFORM is set)

#include "bench_support.h"

#include "map/map_export.h"
#include "map/map_painter.h"
#include "map/map_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

using namespace quarbel;

namespace {

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Stations all over the world, as the DX field sees them while typing.
const GeoPoint kDx[] = {{40.7, -74.0}, {-33.9, 151.2}, {35.7, 139.7}, {-22.9, -43.2},
                        {64.1, -21.9}, {1.3, 103.8},   {-54.8, -68.3}, {21.3, -157.9}};
const GeoPoint kLocal[] = {{48.85, 2.35}, {-41.29, 174.78}, {40.7, -74.0}, {35.7, 139.7},
                           {-33.9, 18.4}, {64.1, -21.9},    {1.3, 103.8},  {-22.9, -43.2}};

double runQrb(const QString &qrb, const QStringList &args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(qrb, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        std::fprintf(stderr, "qrb failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    return ms(t);
}

// The memory this machine can still give, in bytes (MemAvailable); 0 if
// unknown.
double availableBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    double kb = 0;
    std::string unit;
    while (meminfo >> key >> kb >> unit) {
        if (key == "MemAvailable:")
            return kb * 1024;
    }
    return 0;
}

// Runs qrb with the arguments and returns its peak resident set in bytes
// (its own, from wait4), or -1 if it could not run or failed.
double peakBytes(const QString &qrb, const QStringList &args)
{
    std::vector<std::string> words{qrb.toStdString()};
    for (const QString &a : args)
        words.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) * 1024;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString qrb = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/qrb");

    // 1. A DX keystroke: the overlay over the cached background, against a
    // full redraw of the same map (background and all) as the baseline.
    MapView view;
    view.setClock([] { return QDateTime(QDate(2024, 6, 21), QTime(18, 0), Qt::UTC); });
    view.resize(800, 800);
    view.show();
    view.setLocal(48.85, 2.35, QStringLiteral("JN18EU"));
    for (int i = 0; i < 20 && !view.isVisible(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    view.repaint();
    if (view.content().centreLabel.isEmpty() || !view.isVisible()) {
        std::fprintf(stderr, "map view not shown\n");
        return 1;
    }
    std::vector<double> keystroke, full;
    for (int i = 0; i < 200; ++i) {
        const GeoPoint dx = kDx[i % 8];
        QElapsedTimer t;
        t.start();
        view.setDx(dx, QStringLiteral("FN42AA"));
        view.repaint();
        keystroke.push_back(ms(t));
    }
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    MapPainter painter;
    MapContent content = view.content();
    painter.setCentre(content.centreLatitude, content.centreLongitude);
    for (int i = 0; i < 30; ++i) {
        content.dx = kDx[i % 8];
        QElapsedTimer t;
        t.start();
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 800, 800), content);
        p.end();
        full.push_back(ms(t));
    }
    std::printf("DX keystroke redraw 800x800: median %.2f ms (goal < 4 ms); full redraw %.2f ms; "
                "ratio %.3f\n",
                median(keystroke), median(full), median(keystroke) / median(full));

    // 2. A new local station: the low-resolution coastlines, graticule and
    // rings projected again, against the crude resolution as the baseline.
    std::vector<double> low, crude;
    MapPainter lowPainter(CoastResolution::Low), crudePainter(CoastResolution::Crude);
    for (int i = 0; i < 40; ++i) {
        const GeoPoint c = kLocal[i % 8];
        QElapsedTimer t;
        t.start();
        lowPainter.setCentre(c.latitude, c.longitude);
        low.push_back(ms(t));
        t.restart();
        crudePainter.setCentre(c.latitude, c.longitude);
        crude.push_back(ms(t));
    }
    std::printf("Local station change, low-resolution re-projection: median %.2f ms (goal < 30 ms); "
                "crude %.2f ms; ratio %.2f\n",
                median(low), median(crude), median(low) / median(crude));

    // 3. qrb --map 800 x 800 PNG from start to exit, against a plain beam
    // computation of the same command (start-up alone) as the baseline.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("map.png"));
    std::vector<double> map, beam;
    for (int i = 0; i < 15; ++i) {
        map.push_back(runQrb(qrb, {QStringLiteral("--map"), png, QStringLiteral("--from"),
                                   QStringLiteral("JN18EU"), QStringLiteral("--size"), QStringLiteral("800")}));
        beam.push_back(runQrb(qrb, {QStringLiteral("JN18EU"), QStringLiteral("FN42AA")}));
    }
    std::printf("qrb --map 800x800 PNG end to end: median %.1f ms (goal < 300 ms); qrb beam %.1f ms; "
                "ratio %.1f\n",
                median(map), median(beam), median(map) / median(beam));

    // 4. The PNG export at 800 and 1600 pixels in this process, each with
    // a painter of its own as the Save button has: four times the pixels
    // should take at most 4.5 times as long.
    auto exportMs = [&](int size) {
        std::vector<double> times;
        MapContent c = view.content();
        c.cornerText = mapCornerText(c.centreLabel, *c.sunTime);
        const QString file = dir.filePath(QStringLiteral("export.png"));
        for (int i = 0; i < 7; ++i) {
            MapPainter fresh;
            QElapsedTimer t;
            t.start();
            QString error;
            if (!writeMapFile(file, size, fresh, c, &error, SvgWriter())) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
                std::exit(1);
            }
            times.push_back(ms(t));
        }
        return median(times);
    };
    const double small = exportMs(800), large = exportMs(1600);
    std::printf("PNG export 800x800: median %.1f ms (goal <= 120 ms); 1600x1600 %.1f ms; "
                "ratio %.2f (goal <= 4.5)\n",
                small, large, large / small);

    // 5. The largest map qrb draws, 20000 x 20000 px: its peak memory
    // against its own image of four bytes a pixel. Drawn once, and only
    // where the machine has room for twice that and more to spare.
    constexpr int kLargest = 20000;
    const double imageBytes = 4.0 * kLargest * kLargest;
    const double available = availableBytes();
    if (available < 3 * imageBytes) {
        std::printf("qrb --map %dx%d: skipped, %.1f GB available and %.1f GB wanted\n", kLargest, kLargest,
                    available / 1e9, 3 * imageBytes / 1e9);
        return 0;
    }
    QElapsedTimer t;
    t.start();
    const double peak = peakBytes(qrb, {QStringLiteral("--map"), dir.filePath(QStringLiteral("largest.png")),
                                        QStringLiteral("--from"), QStringLiteral("JN18EU"), QStringLiteral("--size"),
                                        QString::number(kLargest)});
    const double seconds = ms(t) / 1000;
    QFile::remove(dir.filePath(QStringLiteral("largest.png")));
    if (peak < 0) {
        std::fprintf(stderr, "qrb --map at %d px failed\n", kLargest);
        return 1;
    }
    std::printf("qrb --map %dx%d PNG: %.1f s, peak memory %.2f GB against an image of %.2f GB; "
                "ratio %.2f (goal <= 2)\n",
                kLargest, kLargest, seconds, peak / 1e9, imageBytes / 1e9, peak / imageBytes);
    return 0;
}
