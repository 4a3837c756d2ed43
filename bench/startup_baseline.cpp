// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up: an empty main window with a menu bar, built with
// the same flags as the program, shown as the program shows its window.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Baseline"));
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.show();
    return app.exec();
}
