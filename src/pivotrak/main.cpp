// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link_server.h"
#include "pivotrak/main_window.h"
#include "pivotrak/program.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Pivotrak"));
    QCoreApplication::setApplicationVersion(quarbel::pivotrak_version());
    {
        // Answered before Qt looks for a display, so that --help and
        // --version also work on a console; in the desktop's language.
        QString text;
        if (quarbel::answer_command_line(argc, argv, &text)) {
            // Named as the user types it, whatever path it was started by.
            char name[] = "Pivotrak";
            char *console_argv[] = {name, nullptr};
            int count = 1;
            QCoreApplication console(count, console_argv);
            if (!quarbel::install_pivotrak_translations(console).isEmpty())
                quarbel::answer_command_line(argc, argv, &text);
            std::fputs(text.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    quarbel::install_pivotrak_translations(app);
    // Ties the window to its menu entry, for the desktop's icon and grouping.
    QGuiApplication::setDesktopFileName(QStringLiteral("pivotrak"));
    // Served under the executable's name, as Quarbel is.
    quarbel::PivotrakWindow window(QCoreApplication::applicationDirPath(),
                                   quarbel::service_name_for(QCoreApplication::applicationFilePath()));
    QApplication::setWindowIcon(window.windowIcon());  // its dialogs too
    window.show();
    return app.exec();
}
