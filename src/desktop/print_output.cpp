// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/print_output.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace quarbel {

// Finds the print module in the given folders, loads it through QLibrary and asks its factory for
// the PrintOutput object, which a static table keeps by absolute path. A failure returns null with
// a reason built from the caller's texts and is not entered in the table, so a later call tries
// again.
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
    // With both folders the same, the path is listed once, also in the message that names where
    // the module was sought.
    if (!folders.contains(installed))
        folders.append(installed);
    return folders;
}

PrintOutput *load_print_output(const QStringList &folders, const PrintModuleTexts &texts,
                               QString *error)
{
    auto fail = [error](const QString &why) -> PrintOutput * {
        if (error)
            *error = why;
        return nullptr;
    };
    QString path;
    // The first folder holding the file decides: if that file then fails to load, later folders
    // are not tried.
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(print_module_file_name());
        if (QFileInfo(candidate).isFile()) {
            path = QFileInfo(candidate).absoluteFilePath();
            break;
        }
    }
    if (path.isEmpty()) {
        const QString where = folders.join(QStringLiteral(", "));
        return fail(texts.missing.arg(print_module_file_name(), where));
    }

    // Loaded once a file; the library stays loaded to the end of the run.
    static QHash<QString, PrintOutput *> loaded;
    if (PrintOutput *output = loaded.value(path))
        return output;
    // QLibrary's destructor does not unload, so the module's code stays mapped after this local
    // object is gone.
    QLibrary library(path);
    if (!library.load())
        return fail(texts.not_loaded.arg(path, library.errorString()));
    const auto factory = reinterpret_cast<PrintOutputFactory>(library.resolve(kPrintOutputFactory));
    PrintOutput *output = factory ? factory(kPrintOutputVersion) : nullptr;
    if (!output) {
        library.unload();
        return fail(texts.wrong_module.arg(path));
    }
    loaded.insert(path, output);
    return output;
}

} // namespace quarbel
