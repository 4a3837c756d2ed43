#include "beam/dial.h"
#include "link/link_server.h"
#include "shell/main_window.h"
#include "controls/platform.h"
#include "shell/termination.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

using namespace quarbel;

int main(int argc, char **argv)
{
    quarbel::catch_termination_signals();
    // First, so that the country file is read while Qt starts and the
    // window is built.
    QtPlatform platform;
    platform.start_reading_country_file();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarbel"));
    // Ties the window to its menu entry, for the desktop's icon and grouping.
    QGuiApplication::setDesktopFileName(QStringLiteral("quarbel"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(program_icon())));
    // The azimuth server exists before the window and after it.
    LinkServer link({service_name_for(QCoreApplication::applicationFilePath()),
                     QStringLiteral("Data"), {QStringLiteral("Azimuth")}});
    const LinkStart started = link.start();
    TForm1 window(platform, QCoreApplication::applicationDirPath(), &link);
    quarbel::close_on_termination(window);
    window.show();
    // Said from the event loop, so that an end of session while the box is
    // open still closes the program.
    if (!started.listening())
        QTimer::singleShot(0, &window, [&platform, &window, started] {
            platform.message(&window, Platform::MessageKind::Warning, started.message);
        });
    return app.exec();
}
