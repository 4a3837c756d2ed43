// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the country file, measured offscreen in one run:
//   read       CountryFile::load of the system's cty.dat, against reading
//              the same bytes with QFile (the peer): the ratio is the price
//              of checking and indexing it
//   start-up   the main window built and painted with the country file,
//              against without one (the field off): what the call field
//              adds to every start
//   lookup     one callsign looked up (a mix of exact calls, prefixes and
//              portable forms), against one QHash lookup of the whole call
//   largest    a generated file just under the 4 MiB limit, of unique
//              prefixes: time and peak resident memory after reading it
// Prints medians, the read with its goal.

#include "bench_support.h"
#include "support/recording_platform.h"
#include "formats/cty.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace quarbel;

namespace {

const QString kSystemFile = QString::fromLatin1(kSystemCountryFile);

double startup_ms(const QStringList &countryFiles)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Quarbel.ini")));
    f.open(QIODevice::WriteOnly);
    f.write("QRA_LOCATOR=JN18EU\r\n");
    f.close();
    RecordingPlatform platform;
    platform.directory = dir.path();
    platform.country_files = countryFiles;
    FirstPaint probe;
    QElapsedTimer timer;
    timer.start();
    TForm1 window(platform, dir.path());
    window.installEventFilter(&probe);
    window.show();
    while (!probe.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = timer.nsecsElapsed() / 1e6;
    window.removeEventFilter(&probe);
    window.close();
    return ms;
}

long peak_kib()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));
    if (!QFile::exists(kSystemFile)) {
        std::fprintf(stderr, "no %s (package hamradio-files)\n", kSystemCountryFile);
        return 1;
    }

    std::vector<double> loads, reads;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer timer;
        timer.start();
        QFile f(kSystemFile);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        reads.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const auto file = CountryFile::load(kSystemFile, nullptr);
        loads.push_back(timer.nsecsElapsed() / 1e6);
        if (!file || bytes.isEmpty())
            return 1;
    }
    const double readRatio = median(loads) / median(reads);
    std::printf("read      %.2f ms, QFile read %.3f ms: ratio %.0f  (goal: 30 or less, %s)\n", median(loads),
                median(reads), readRatio, readRatio <= 30 ? "met" : "NOT met");

    std::vector<double> with, without;
    for (int run = 0; run < 11; ++run) {
        with.push_back(startup_ms({kSystemFile}));
        without.push_back(startup_ms({}));
    }
    std::printf("start-up  %.1f ms with the country file, %.1f ms without: ratio %.2f\n",
                median(with), median(without), median(with) / median(without));

    const auto file = CountryFile::load(kSystemFile, nullptr);
    const QStringList calls = {"W6XYZ", "VK6ABC", "KH6/W1AW", "VP8/G4ABC", "DL1ABC/P", "VK9XX",
                               "4U1UN", "UA9ABC/3", "W1AW/MM", "QQ1ABC", "GB2ELH", "3D2AG/P"};
    QHash<QString, int> peer;
    for (int i = 0; i < calls.size(); ++i)
        peer.insert(calls[i], i);
    std::vector<double> lookups, hashes;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer timer;
        timer.start();
        int found = 0;
        for (int i = 0; i < 10000; ++i)
            found += file->lookup(calls[i % calls.size()]).status == CtyStatus::Found;
        lookups.push_back(timer.nsecsElapsed() / 1e4);
        timer.restart();
        for (int i = 0; i < 10000; ++i)
            found += peer.value(calls[i % calls.size()]);
        hashes.push_back(timer.nsecsElapsed() / 1e4);
        if (found < 0)
            return 1;
    }
    std::printf("lookup    %.0f ns a call, QHash %.0f ns: ratio %.0f\n", median(lookups), median(hashes),
                median(lookups) / median(hashes));

    // Unique prefixes AAAA..., 40 to an entity, up to just under the limit.
    QByteArray big;
    int entity = 0;
    int prefix = 0;
    while (big.size() < kCtyFileLimit - 4096) {
        // The entity's number names it and its main prefix, X and the number.
        const QByteArray number = QByteArray::number(entity++);
        big += "Entity " + number + ":  14:  28:  EU:  10.00:  -20.00:  -1.0:  X" + number + ":\n    ";
        for (int k = 0; k < 40; ++k, ++prefix) {
            QByteArray p;
            for (int n = prefix, d = 0; d < 5; ++d, n /= 26)
                p += char('A' + n % 26);
            big += p + (k == 39 ? ";\n" : ",");
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cty.dat"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(big);
    out.close();
    const long before = peak_kib();
    QElapsedTimer timer;
    timer.start();
    QString error;
    const auto largest = CountryFile::load(path, &error);
    std::printf("largest   %.1f MiB, %d entities: %s in %.0f ms, peak memory %ld -> %ld MiB\n",
                big.size() / 1048576.0, entity, largest ? "read" : qPrintable(error),
                timer.nsecsElapsed() / 1e6, before / 1024, peak_kib() / 1024);
    return 0;
}
