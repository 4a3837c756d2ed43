#include "desktop/print_output.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace quarbel {

QString print_module_file_name()
{
    return QStringLiteral("quarbel-print.so");
}

QStringList print_module_folders(const QString &programDirectory)
{
    // The installed tree's library folder, relative to its bin/ folder, as
    // the install rules lay it out.
    const QString installed =
        QDir::cleanPath(programDirectory + u'/' + QStringLiteral(QUARBEL_PRINT_MODULE_FROM_BIN));
    QStringList folders{QDir::cleanPath(programDirectory)};
    if (!folders.contains(installed))
        folders.append(installed);
    return folders;
}

PrintOutput *load_print_output(const QStringList &folders, bool french, QString *error)
{
    auto fail = [error](const QString &why) -> PrintOutput * {
        if (error)
            *error = why;
        return nullptr;
    };
    QString path;
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(print_module_file_name());
        if (QFileInfo(candidate).isFile()) {
            path = QFileInfo(candidate).absoluteFilePath();
            break;
        }
    }
    if (path.isEmpty()) {
        const QString where = folders.join(QStringLiteral(", "));
        return fail(french ? QStringLiteral("L'impression et l'export SVG ont besoin de %1, introuvable dans %2.")
                                 .arg(print_module_file_name(), where)
                           : QStringLiteral("Printing and SVG export need %1, which was not found in %2.")
                                 .arg(print_module_file_name(), where));
    }

    // Loaded once a file; the library stays loaded to the end of the run.
    static QHash<QString, PrintOutput *> loaded;
    if (PrintOutput *output = loaded.value(path))
        return output;
    QLibrary library(path);
    if (!library.load())
        return fail(french ? QStringLiteral("%1 n'a pas pu être chargé : %2").arg(path, library.errorString())
                           : QStringLiteral("%1 could not be loaded: %2").arg(path, library.errorString()));
    const auto factory = reinterpret_cast<PrintOutputFactory>(library.resolve(kPrintOutputFactory));
    PrintOutput *output = factory ? factory(kPrintOutputVersion) : nullptr;
    if (!output) {
        library.unload();
        return fail(french ? QStringLiteral("%1 n'est pas le module d'impression de cette version du programme.").arg(path)
                           : QStringLiteral("%1 is not the printing module of this version of the program.").arg(path));
    }
    loaded.insert(path, output);
    return output;
}

} // namespace quarbel
