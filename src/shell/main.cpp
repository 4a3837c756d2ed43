#include "beam/dial.h"
#include "shell/main_window.h"
#include "controls/platform.h"
#include "shell/termination.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

using namespace quarbel;

int main(int argc, char **argv)
{
    quarbel::catch_termination_signals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(program_icon())));
    QtPlatform platform;
    TForm1 window(platform, QCoreApplication::applicationDirPath());
    quarbel::close_on_termination(window);
    window.show();
    return app.exec();
}
