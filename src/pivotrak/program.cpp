#include "pivotrak/program.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quarbel {

QString pivotrak_version()
{
    return QStringLiteral(QUARBEL_VERSION);
}

QString install_pivotrak_translations(QCoreApplication &app)
{
    const QLocale locale;
    auto *own = new QTranslator(&app);
    // Embedded by the build (qt_add_translations), one file a language.
    if (!own->load(locale, QStringLiteral("pivotrak"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete own;
        return QString();
    }
    QCoreApplication::installTranslator(own);
    auto *qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return own->language();
}

bool answer_command_line(int argc, char **argv, QString *out)
{
    // Qt's own options (-platform, -style ...) are left to the application.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "Pivotrak", "Turns the antenna rotator to the azimuth Quarbel gives."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("Pivotrak", "Displays this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("Pivotrak", "Displays the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // The name as the user types it, whatever the path it was started by.
        *out = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("Pivotrak"));
        return true;
    }
    if (parser.isSet(version)) {
        *out = QStringLiteral("Pivotrak %1\n").arg(pivotrak_version());
        return true;
    }
    return false;
}

} // namespace quarbel
