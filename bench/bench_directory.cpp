// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the directory lists, measured offscreen in one run:
//   keystroke  one character typed into the focused prefix field of the
//              built-in list: the prefix search, the pick, the DX fields,
//              the beam computation and the dial redraw
//   load       a personal list of 100,000 rows chosen from the My Lists
//              menu: read, decoded, sorted and shown
//   worst      list files at the limits (64 MiB of line ends, 1,000,000
//              one-letter rows, 1,000,000 rows of 64 characters): time and
//              the peak resident memory after each
//   search     the prefix search over 1,000,000 rows without a TAB and one
//              station row, 1,000 characters typed against 1: the ratio shows
//              whether one keystroke stays linear in the rows
// Prints medians; no goal is checked here.

#include "bench_support.h"
#include "directory/directory_panel.h"
#include "formats/dx_line.h"
#include "formats/list_file.h"
#include "shell/main_window.h"
#include "support/recording_platform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quarbel;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// 100,000 directory lines in no particular order, a title line among them.
QByteArray big_list()
{
    QRandomGenerator random(7);
    QByteArray bytes = "[Contest]\r\n";
    for (int i = 0; i < 100000; ++i) {
        QByteArray prefix;
        for (int k = 0; k < 5; ++k)
            prefix += char('A' + random.bounded(26));
        bytes += prefix + QByteArray::number(i) + "\tStation " + QByteArray::number(i)
                 + " (Eu)\t" + QByteArray::number(random.bounded(80)) + ","
                 + QByteArray::number(random.bounded(100)) + "N\t"
                 + QByteArray::number(random.bounded(170)) + "E\tUTC+1*\r\n";
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("Quarbel.ini")), "QRA_LOCATOR=JN18EU\r\n");
    RecordingPlatform platform;
    platform.directory = dir.path();
    TForm1 window(platform, dir.path());
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window did not become active");
    DirectoryPanel *panel = window.directory_panel();

    // Keystrokes: the field's text selected, then one character replacing it.
    auto *field = window.findChild<ChangeEdit *>(QStringLiteral("EditDXCC"));
    field->setFocus();
    QApplication::processEvents();
    const char keys[] = "9FKVZ3HPOEJRU";
    std::vector<double> keystrokes;
    for (int i = 0; i < 1001; ++i) {
        field->selectAll();
        const char key = keys[i % (sizeof keys - 1)];
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, key);
        keystrokes.push_back(timer.nsecsElapsed() / 1000.0);
    }

    const QString path = dir.filePath(QStringLiteral("contest.txt"));
    write(path, big_list());
    std::vector<double> loads;
    for (int run = 0; run < 15; ++run) {
        platform.chosen_files << path;
        QElapsedTimer timer;
        timer.start();
        window.MenuListe1->trigger();
        loads.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::printf("prefix keystroke, built-in list: median %.1f us (%zu runs)\n",
                median(keystrokes), keystrokes.size());
    std::printf("personal list of 100,000 rows loaded and sorted: median %.1f ms (%zu runs, %lld rows)\n",
                median(loads), loads.size(), static_cast<long long>(panel->rows(1).size()));

    auto peak_mb = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024.0;
    };
    struct Worst {
        const char *name;
        QByteArray bytes;
    };
    QByteArray wide(64, 'W');
    wide[2] = '\t';
    wide[63] = '\n';
    const Worst worst[] = {
        {"64 MiB of line ends", QByteArray(kListFileLimit - 1, '\n')},
        {"1,000,000 one-letter rows", QByteArray("a\n").repeated(kListRowLimit)},
        {"1,000,000 rows of 64 characters", wide.repeated(kListRowLimit)},
    };
    for (const Worst &w : worst) {
        const QString file = dir.filePath(QStringLiteral("worst.txt"));
        write(file, w.bytes);
        platform.chosen_files << file;
        QElapsedTimer timer;
        timer.start();
        window.Menuliste2->trigger();
        std::printf("worst list, %s: %.0f ms, %lld rows, peak resident memory now %.0f MB\n", w.name,
                    timer.nsecsElapsed() / 1e6, static_cast<long long>(panel->rows(2).size()), peak_mb());
    }

    // No row ever becomes the candidate, so every typed character used to
    // scan all the rows again.
    QStringList noTab(kListRowLimit, QStringLiteral("no tab here"));
    noTab.append(QStringLiteral("B\tthe one station, above every typed A"));
    auto search_us = [&noTab](const QString &typed) {
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            volatile qsizetype row = prefix_search(noTab, typed);
            (void)row;
            runs.push_back(timer.nsecsElapsed() / 1000.0);
        }
        return median(runs);
    };
    const double one = search_us(QStringLiteral("A"));
    const double many = search_us(QString(1000, u'A'));
    std::printf("prefix search over 1,000,001 rows: 1 character %.0f us, 1,000 characters %.0f us, ratio %.1f\n",
                one, many, many / one);
    return 0;
}
