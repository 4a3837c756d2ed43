#include "link/link_server.h"
#include "pivotrak/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pivotrak"));
    // Ties the window to its menu entry, for the desktop's icon and grouping.
    QGuiApplication::setDesktopFileName(QStringLiteral("pivotrak"));
    // Served under the executable's name, as Quarbel is.
    quarbel::PivotrakWindow window(QCoreApplication::applicationDirPath(),
                                   quarbel::service_name_for(QCoreApplication::applicationFilePath()));
    window.show();
    return app.exec();
}
