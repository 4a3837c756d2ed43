// Speed of the directory lists, measured offscreen in one run:
//   keystroke  one character typed into the focused prefix field of the
//              built-in list: the prefix search, the pick, the DX fields,
//              the beam computation and the dial redraw
//   load       a personal list of 100,000 rows chosen from the My Lists
//              menu: read, decoded, sorted and shown
// Prints medians; no goal is checked here.

#include "bench_support.h"
#include "directory/directory_panel.h"
#include "shell/main_window.h"
#include "controls/recording_platform.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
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
    return 0;
}
