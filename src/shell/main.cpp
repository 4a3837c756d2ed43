#include "shell/main_window.h"
#include "shell/platform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));
    QtPlatform platform;
    TForm1 window(platform, QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
