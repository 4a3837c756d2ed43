// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/dial.h"
#include "link/link_server.h"
#include "shell/main_window.h"
#include "desktop/platform.h"
#include "core/language.h"
#include "shell/termination.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

using namespace quarbel;

namespace {

// The licence lines of --version, in the desktop's language: the settings
// file, which holds the window's, is not read for a console answer.
QString version_licence()
{
    const QStringList languages = QLocale().uiLanguages();
    const bool french = !languages.isEmpty() && languages.first().startsWith(QLatin1String("fr"));
    return language_texts(french ? Language::French : Language::English).version_licence;
}

} // namespace

int main(int argc, char **argv)
{
    quarbel::catch_termination_signals();
    QApplication::setApplicationName(QStringLiteral("Quarbel"));
    QApplication::setApplicationVersion(QStringLiteral(QUARBEL_VERSION));
    {
        // Read before the application exists, so that --help and --version
        // also answer on a console without a display. Qt's own options
        // (-platform, -style ...) are left to the application.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral(
            "Azimuth and distance from your station to a DX station, with an azimuth "
            "server for rotator programs."));
        const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Displays this help."));
        const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Displays the version."));
        parser.addOption(help);
        parser.addOption(version);
        parser.parse(arguments);
        if (parser.isSet(help) || parser.isSet(version)) {
            // Without an application object Qt does not know the program's
            // name yet.
            const QString text = parser.isSet(help)
                ? parser.helpText().replace(QStringLiteral("<executable_name>"),
                                            QStringLiteral("Quarbel"))
                : QStringLiteral("Quarbel " QUARBEL_VERSION "\n") + version_licence();
            std::fputs(text.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    // The country file is read on a thread of its own once the window asks
    // for it, and the window takes it from the event loop. Reading it, the
    // font configuration, the image format plugins or the dial's pictures
    // on helper threads during the start saved under 2 ms altogether.
    QtPlatform platform;
    QApplication app(argc, argv);
    // Ties the window to its menu entry, for the desktop's icon and grouping.
    QGuiApplication::setDesktopFileName(QStringLiteral("quarbel"));
    // The azimuth server exists before the window and after it.
    LinkServer link({service_name_for(QCoreApplication::applicationFilePath()),
                     QStringLiteral("Data"), {QStringLiteral("Azimuth")}});
    const LinkStart started = link.start();
    TForm1 window(platform, QCoreApplication::applicationDirPath(), &link);
    QApplication::setWindowIcon(program_svg_icon());
    quarbel::on_termination(window, [&window](int count) { window.termination_signalled(count); });
    window.show();
    // Said from the event loop, so that an end of session while the box is
    // open still closes the program.
    if (!started.listening())
        QTimer::singleShot(0, &window, [&window] { window.tell_link_start(); });
    return app.exec();
}
