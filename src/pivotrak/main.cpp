#include "pivotrak/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pivotrak"));
    quarbel::PivotrakWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
