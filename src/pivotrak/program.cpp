// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {
QString installed_language;
}

QString install_pivotrak_translations(QCoreApplication &app)
{
    // The desktop's languages in its order of preference; English, the
    // sources' own, ends the search (LANGUAGE=en:fr is English).
    auto *own = new QTranslator(&app);
    bool loaded = false;
    for (const QString &language : QLocale().uiLanguages()) {
        if (language.startsWith(QLatin1String("en")))
            break;
        // Embedded by the build (qt_add_translations), one file a language.
        if (own->load(QStringLiteral("pivotrak_") + QString(language).replace(u'-', u'_'),
                      QStringLiteral(":/i18n"), QStringLiteral("_"))) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        delete own;
        installed_language.clear();
        return QString();
    }
    QCoreApplication::installTranslator(own);
    installed_language = own->language();
    // Qt's own texts (standard buttons), where Qt's translations are installed.
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + installed_language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return installed_language;
}

QString pivotrak_language()
{
    return installed_language;
}

// The lines --version prints after the name and version.
static QString pivotrak_licence_lines()
{
    return QCoreApplication::translate(
        "Pivotrak",
        "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n");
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
        *out = QStringLiteral("Pivotrak %1\n").arg(pivotrak_version()) + pivotrak_licence_lines();
        return true;
    }
    return false;
}

} // namespace quarbel
